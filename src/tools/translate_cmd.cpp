/*
 * Turns a text into phonemes with the letter rules and the word exceptions of one folder. Both
 * files must load before TranslateText runs, and the rules are freed once the result is printed.
 * The text is converted to CP1252 for the translation and its result back to UTF-8.
 */
#include "tools/translate_cmd.h"

#include <cstdio>

#include "diphone/gntradutor.h"
#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "speech/clips.h"

namespace garnel {

int TranslateCommand(const std::vector<std::string>& args) {
  std::string dir;
  platform::CommandLine cl("garnel translate", "garnel translate [OPÇÕES] TEXTO",
                           "Escreve os fonemas que as regras de letra para som dão para TEXTO (o texto que o "
                           "sintetizador de difones recebe).");
  cl.Add("--rules", "--regras", 0, "PASTA",
         "as regras (regras.rgr) e as exceções (portug.exc) desta pasta, no lugar da DIRDIFONES do GARNEL.INI",
         platform::CommandLine::Text(&dir));
  std::vector<std::string> words;
  if (int rc = cl.Read(args, &words); rc >= 0) return rc;
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  if (dir.empty()) {
    // Where the synthesizer finds them: the diphone directory.
    dir = gnwin::FolderSetting({"TRADUTOR", "DIRDIFONES"});
  }
  // Either slash counts as an ending. An empty folder gets none, since "/" alone would name the
  // root.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  // The file names are appended straight to this path, so the closing slash has to be there before
  // it is converted.
  dir = gnwin::LocalPath(dir);
  if (!gntradutor::LoadLetterRules(dir + "regras.rgr")) {
    std::fprintf(stderr, "garnel: não foi possível ler as regras %sregras.rgr\n", dir.c_str());
    return 1;
  }
  if (!gntradutor::LoadWordExceptions(dir + "portug.exc")) {
    std::fprintf(stderr, "garnel: não foi possível ler as exceções %sportug.exc\n", dir.c_str());
    return 1;
  }
  std::string out = gntradutor::TranslateText(platform::Utf8ToCp1252(text));
  std::printf("%s\n", platform::Cp1252ToUtf8(out).c_str());
  gntradutor::FreeLetterRules();
  return 0;
}

}  // namespace garnel
