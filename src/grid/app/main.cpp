// tavrim18: the grid tool.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "grid/tavrim18.h"
#include "platform/cli.h"
#include "platform/platform.h"

namespace {

constexpr const char* kUsage =
    "uso: tavrim18 [--window | --terminal] [--headless --script ROTEIRO] [--trace RASTRO] [--wav-out SOM.wav]\n"
    "\n"
    "A grade de números falada: seis grades de 5 linhas por 10 colunas, cada\n"
    "célula falada quando o cursor chega a ela. Enquanto se digita um valor,\n"
    "Ctrl+Alt+F9 (ou Ctrl+Shift+F9) revisa a tela por linha, palavra, caractere e campo;\n"
    "na revisão, F2 diz as cores, F3 e Ctrl+F3 vão à próxima e à anterior mudança\n"
    "de cor, F4 procura sem maiúsculas nem acentos e F7 soletra pelo nome fonético.\n"
    "Ctrl+N diz de novo o último texto falado (na grade, na digitação e na revisão).\n"
    "\n"
    "  --window                     só a janela (precisa de uma tela gráfica)\n"
    "  --terminal                   a tela desenhada no terminal onde o programa roda\n"
    "                               (sem nenhum dos dois: a janela quando há tela gráfica, senão o terminal)\n"
    "  --headless --script ROTEIRO  sem janela nem som, num relógio virtual, com as teclas do ROTEIRO\n"
    "                               (o relógio começa na hora da máquina; uma linha clock o acerta)\n"
    "  --trace RASTRO               escreve em RASTRO o que foi dito e tocado\n"
    "  --wav-out SOM.wav            grava em SOM.wav tudo o que foi tocado\n"
    "  --help, -h                   mostra este uso\n"
    "  --version                    mostra a versão\n";

}  // namespace

int main(int argc, char** argv) {
  gnconfig::StartConfig();
  platform::Options opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string* target = a == "--script"    ? &opts.script_path
                          : a == "--trace"   ? &opts.trace_path
                          : a == "--wav-out" ? &opts.wav_out
                                             : nullptr;
    if (platform::IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("%s\n", platform::VersionLine("tavrim18").c_str());
      return 0;
    } else if (a == "--headless") {
      opts.headless = true;
    } else if (a == "--window") {
      opts.display = platform::Display::Window;
    } else if (a == "--terminal") {
      opts.display = platform::Display::Terminal;
    } else if (target) {
      if (!value(target)) return platform::MissingValue("tavrim18", a);
    } else if (platform::IsOption(a)) {
      return platform::UnknownOption("tavrim18", a);
    } else {
      return platform::BadUsage("tavrim18", "argumento a mais: " + a);
    }
  }
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "tavrim18: %s\n", error.c_str());
    // Nobody may be looking: said as well.
    if (!opts.headless) platform::SpeakFailure(error);
    return 1;
  }
  gncrt::StartConsole();
  gncrt::BindStandardFiles();
  tavrim18::Run();
}
