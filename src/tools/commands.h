// The speech tool's commands: each prints one stage or speaks a text.
#pragma once
#include <string>
#include <vector>

namespace garnel {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

// Every command of the tool, one row each.
const std::vector<Command>& Commands();

}  // namespace garnel
