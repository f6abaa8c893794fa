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
  // The rows come from the command table, so a new command appears here by itself.
  for (const garnel::Command& c : garnel::Commands()) std::fprintf(out, "  garnel %s\n", c.usage);
  std::fprintf(out, "\n'garnel COMANDO --help' mostra o uso de um comando; 'garnel --version', a versão.\n");
}

bool IsVersion(const std::string& a) { return a == "--version"; }

}  // namespace

int main(int argc, char** argv) {
  // Comes before the dispatch, because commands read their settings through gnconfig.
  gnconfig::StartConfig();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A missing command is an error, with the usage on stderr and exit code 2; help that was asked
  // for goes to stdout with 0.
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
    // Each command answers --help and --version itself.
    return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // Reached when no name matched: "--foo" is reported as an option, "foo" as a command.
  if (platform::IsOption(args[0])) return platform::UnknownOption("garnel", args[0]);
  return platform::BadUsage("garnel", "comando desconhecido: " + args[0]);
}
