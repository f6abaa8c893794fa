// tavrim18: the grid tool.
#include <cstdio>
#include <string>
#include <vector>

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "grid/tavrim18.h"
#include "platform/cli.h"
#include "platform/platform.h"
#include "speech/speech.h"

namespace {

// What the options set, and how the user leaves the program.
platform::CommandLine Line(platform::Options* opts) {
  using CL = platform::CommandLine;
  // Builds the handler for a display option. The inner lambda copies opts and d, because show and
  // its parameter are gone once Line returns. Both display options write the same field, so the
  // handler that runs last decides.
  auto show = [opts](platform::Display d) {
    return [opts, d](const std::string&) {
      opts->display = d;
      return std::string();
    };
  };
  CL cl("tavrim18", "tavrim18 [OPÇÕES]",
        "A grade de números falada: seis grades de 5 linhas por 10 colunas, cada célula falada quando o cursor "
        "chega a ela. Enquanto se digita um valor, Ctrl+Alt+F9 (ou Ctrl+Shift+F9) revisa a tela por linha, "
        "palavra, caractere e campo; na revisão, F2 diz as cores, F3 e Ctrl+F3 vão à próxima e à anterior "
        "mudança de cor, F4 procura sem maiúsculas nem acentos e F7 soletra pelo nome fonético. Ctrl+N diz de novo "
        "o último texto falado (na grade, na digitação e na revisão).\n"
        "Para sair: Alt+F4, na janela e no terminal; ou Ctrl+Pause (Ctrl+Break) na janela e Ctrl+Q no terminal.");
  // Handlers and flags keep addresses, not values: nothing is set until Read runs, and the Options
  // object must still exist then. The screen reader flag is the exception in where it writes,
  // going to the speech session's state instead of opts.
  cl.Add("--window", "--janela", 0, "", "só a janela (precisa de uma tela gráfica)", show(platform::Display::Window))
      .Add("--terminal", "", 0, "",
           "a tela desenhada no terminal onde o programa roda (sem nenhum dos dois: a janela quando há tela "
           "gráfica, senão o terminal)",
           show(platform::Display::Terminal))
      .Add("--headless", "--sem-tela", 0, "",
           "sem janela nem som, num relógio virtual, com as teclas de ROTEIRO (o relógio começa na hora da "
           "máquina; uma linha clock o acerta)",
           CL::Flag(&opts->headless))
      .Add("--script", "--roteiro", 0, "ROTEIRO", "as teclas e as esperas que --headless segue",
           CL::Text(&opts->script_path))
      .Add("--trace", "--rastro", 0, "RASTRO", "escreve em RASTRO o que foi dito e tocado",
           CL::Text(&opts->trace_path))
      .Add("--wav-out", "--gravar-som", 0, "SOM.wav", "grava em SOM.wav tudo o que foi tocado",
           CL::Text(&opts->wav_out))
      .Add("--screen-reader", "--leitor-de-tela", 0, "",
           "para quem usa um leitor de tela ou uma linha braille: o programa não fala, escreve o que diria na "
           "linha de estado da grade, e o cursor fica no que é lido (como LEITORDETELA=S em [TRADUTOR])",
           CL::Flag(&gnwin::Speech().screen_reader_asked));
  return cl;
}

}  // namespace

// Configuration starts first, then the options are read, then the platform is set up from them,
// and only then do the console and the grid run. A new step that needs opts filled in belongs
// after Read, and one that needs the platform after Init.
int main(int argc, char** argv) {
  gnconfig::StartConfig();
  platform::Options opts;
  // A result of zero or more ends the program with that exit code; a negative one means carry on.
  // The program name in argv[0] is left out of the list.
  if (int rc = Line(&opts).Read(std::vector<std::string>(argv + 1, argv + argc), nullptr); rc >= 0) return rc;
  std::string error;
  if (!platform::Init(opts, &error)) {
    // Written to stderr in every mode, so a headless run, which skips the spoken message, still
    // reports why it stopped.
    std::fprintf(stderr, "tavrim18: %s\n", error.c_str());
    // Nobody may be looking: said as well.
    if (!opts.headless) platform::SpeakFailure(error);
    return 1;
  }
  gncrt::StartConsole();
  gncrt::BindStandardFiles();
  // When Run returns, main ends without a return statement, which gives exit code 0.
  tavrim18::Run();
}
