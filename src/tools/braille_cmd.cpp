/*
 * Puts a text on the BRLTTY display until the time runs out or a display key ends it. The
 * arguments are checked before the platform starts, and once it has started the command leaves
 * through platform::Exit instead of returning. The loop keeps one offset into the text, and show
 * redraws the piece that begins there.
 */
#include "tools/braille_cmd.h"

#include <algorithm>
#include <cstdio>

#include "platform/braille.h"
#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/platform.h"

namespace garnel {

int BrailleCommand(const std::vector<std::string>& args) {
  std::string seconds_text = "10";
  platform::CommandLine cl(
      "garnel braille", "garnel braille [OPÇÕES] [TEXTO...]",
      "Mostra TEXTO na linha braille do BRLTTY, como a grade mostra o que diz, e escreve qual linha o BRLTTY "
      "informa e quantas celas ela tem: serve para experimentar a instalação. O texto fica até uma tecla da "
      "linha ou o fim do tempo; as teclas de deslocamento passeiam por um texto mais longo que a linha. A conexão "
      "é a do BrlAPI: BRLAPI_HOST e BRLAPI_AUTH no ambiente.");
  cl.Add("--seconds", "--segundos", 's', "N", "mostra o texto por N segundos (sem esta opção, 10)",
         platform::CommandLine::Text(&seconds_text));
  std::vector<std::string> words;
  if (int rc = cl.Read(args, &words); rc >= 0) return rc;
  // At most four digits and nothing else, so stoull can't throw. "12" gives 12000 ms; "0" is
  // accepted and ends right after the first drawing.
  if (seconds_text.empty() || seconds_text.size() > 4 || seconds_text.find_first_not_of("0123456789") != std::string::npos)
    return platform::BadUsage("garnel braille", "--segundos espera um número inteiro de 0 a 9999, não " + seconds_text);
  const uint64_t limit_ms = std::stoull(seconds_text) * 1000;
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  if (text.empty()) text = "Garnel: a linha braille funciona";
  // One byte per character from here on, so offsets count characters and substr can't cut one in
  // half.
  text = platform::Utf8ToCp1252(text);

  platform::Options opts;
  opts.want_window = false;
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel braille: %s\n", error.c_str());
    return 1;
  }
  platform::BrailleDisplay* display = platform::OpenBraille();
  int cells = display ? display->Cells() : 0;
  if (cells <= 0) {
    std::fprintf(stderr,
                 "garnel braille: nenhuma linha braille respondeu: o BRLTTY não está rodando, não tem linha "
                 "ligada ou não aceita este programa (veja BRLAPI_HOST e BRLAPI_AUTH)\n");
    std::fflush(stderr);
    platform::Exit(1);
  }
  std::string name = display->Name();
  std::printf("Linha braille: %s, %d celas\n", name.empty() ? "sem nome" : name.c_str(), cells);
  // Sent out before the wait, so the display's name is seen at once even through a pipe.
  std::fflush(stdout);
  size_t offset = 0;
  auto show = [&] {
    display->Write(offset < text.size() ? text.substr(offset, static_cast<size_t>(cells)) : "", 0, 0, 0);
  };
  show();
  const uint64_t start = platform::TickMs();
  while (platform::TickMs() - start < limit_ms) {
    platform::Message m;
    if (!platform::PeekMessage(m)) {
      platform::Sleep(20);
      continue;
    }
    if (m.type != platform::MsgType::BrailleKey) continue;
    // With 40 cells and 100 characters the offset goes 0, 40, 80 and stays there, since 80 + 40 is
    // not below 100.
    if (m.wparam == platform::kBraillePanRight && offset + static_cast<size_t>(cells) < text.size()) {
      offset += static_cast<size_t>(cells);
    } else if (m.wparam == platform::kBraillePanLeft) {
      // The offset is unsigned; taking off no more than it holds stops it at 0 instead of
      // wrapping.
      offset -= std::min(offset, static_cast<size_t>(cells));
    } else if (m.wparam != platform::kBraillePanRight && m.wparam != platform::kBrailleAttached) {
      break;
    }
    // A right pan at the end of the text and kBrailleAttached also come here and draw the same
    // piece again.
    show();
  }
  platform::Exit(0);
}

}  // namespace garnel
