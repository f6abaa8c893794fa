// Reading the engine's data files, and its own words in code page 1252.
#pragma once
#include <string>
#include <vector>

namespace zorna {

// The lines of a text file (line feeds and carriage returns cut). A file
// written in UTF-8 is read as code page 1252, as the engine works. False
// when it cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>* lines);
// A text of the program, written in UTF-8, in code page 1252.
std::string Cp(const char* utf8);

}  // namespace zorna
