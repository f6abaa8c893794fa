// garnel grids: the grids the grid tool saved.
#pragma once
#include <string>
#include <vector>

namespace garnel {

// garnel grids --csv N: grid N of the saved file as CSV on standard output.
int GridsCommand(const std::vector<std::string>& args);

}  // namespace garnel
