// garnel: the speech tool.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/gnconfig.h"
#include "tools/commands.h"

int main(int argc, char** argv) {
  gnconfig::StartConfig();
  if (argc >= 2) {
    for (const garnel::Command& c : garnel::Commands()) {
      if (std::strcmp(argv[1], c.name) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
  }
  std::fprintf(stderr, "uso:\n");
  for (const garnel::Command& c : garnel::Commands()) std::fprintf(stderr, "  garnel %s\n", c.usage);
  return 2;
}
