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
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--rules") {
      if (i + 1 >= args.size()) return platform::MissingValue("garnel translate", args[i]);
      dir = args[++i];
    } else if (platform::IsOption(args[i])) {
      return platform::UnknownOption("garnel translate", args[i]);
    } else {
      text += (text.empty() ? "" : " ") + args[i];
    }
  }
  if (dir.empty()) {
    // Where the synthesizer finds them: the diphone directory.
    dir = platform::GetPrivateProfileString("TRADUTOR", "DIRDIFONES", gnwin::DefaultFolder(gnwin::kDiphoneFolder),
                                            "GARNEL.INI", 80);
  }
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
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
