// tavrim18: the grid tool.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/GnCrt.h"
#include "grid/tavrim18.h"
#include "platform/platform.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "uso: tavrim18 [--window | --terminal] [--headless --script ROTEIRO] [--trace RASTRO] "
               "[--wav-out SOM.wav]\n"
               "  --window    só a janela (precisa de uma tela gráfica)\n"
               "  --terminal  a tela desenhada no terminal onde o programa roda\n"
               "  sem nenhum dos dois: a janela quando há tela gráfica, senão o terminal\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--headless")
      opts.headless = true;
    else if (a == "--window")
      opts.display = platform::Display::Window;
    else if (a == "--terminal")
      opts.display = platform::Display::Terminal;
    else if (a == "--script") {
      if (!value(&opts.script_path)) return Usage();
    } else if (a == "--trace") {
      if (!value(&opts.trace_path)) return Usage();
    } else if (a == "--wav-out") {
      if (!value(&opts.wav_out)) return Usage();
    } else
      return Usage();
  }
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "tavrim18: %s\n", error.c_str());
    return 1;
  }
  gncrt::BindStandardFiles();
  tavrim18::Run();
}
