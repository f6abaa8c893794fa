// garnel: the speech tool.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/gnconfig.h"
#include "platform/cli.h"
#include "tools/commands.h"

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out, "uso: garnel COMANDO [OPÇÕES]\n\ncomandos:\n");
  for (const garnel::Command& c : garnel::Commands()) std::fprintf(out, "  garnel %s\n", c.usage);
  std::fprintf(out, "\n'garnel COMANDO --help' mostra o uso de um comando; 'garnel --version', a versão.\n");
}

// --help or --version anywhere before a "--" answer for the command and
// nothing else runs, so "garnel say --help" never speaks.
bool AsksFor(const std::vector<std::string>& args, bool (*is)(const std::string&)) {
  for (const std::string& a : args) {
    if (a == "--" && &a != &args.back()) return false;
    if (is(a)) return true;
  }
  return false;
}

bool IsVersion(const std::string& a) { return a == "--version"; }

}  // namespace

int main(int argc, char** argv) {
  gnconfig::StartConfig();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  if (platform::IsHelp(args[0])) {
    PrintUsage(stdout);
    return 0;
  }
  if (IsVersion(args[0])) {
    std::printf("%s\n", platform::VersionLine("garnel").c_str());
    return 0;
  }
  for (const garnel::Command& c : garnel::Commands()) {
    if (args[0] != c.name) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (AsksFor(rest, platform::IsHelp)) {
      std::printf("uso: garnel %s\n", c.usage);
      return 0;
    }
    if (AsksFor(rest, IsVersion)) {
      std::printf("%s\n", platform::VersionLine("garnel").c_str());
      return 0;
    }
    return c.run(rest);
  }
  if (platform::IsOption(args[0])) return platform::UnknownOption("garnel", args[0]);
  return platform::BadUsage("garnel", "comando desconhecido: " + args[0]);
}
