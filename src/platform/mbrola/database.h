// The diphones an MBROLA voice database holds, read from its own header
// (the database format, not any documentation of a voice).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform::mbrola {

// Every left-right pair of the database at path and its sample rate; false
// with a Portuguese message when it is not a readable MBROLA database.
bool ReadMbrolaDiphones(const std::string& path, std::vector<std::pair<std::string, std::string>>* pairs, int* rate,
                        std::string* error);

}  // namespace platform::mbrola
