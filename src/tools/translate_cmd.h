// garnel translate: the phoneme text of the letter-to-sound rules.
#pragma once
#include <string>
#include <vector>

namespace garnel {

// garnel translate [--rules DIR] TEXT...
int TranslateCommand(const std::vector<std::string>& args);

}  // namespace garnel
