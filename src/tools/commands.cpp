#include "tools/commands.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/platform.h"
#include "speech/core/speech.h"
#include "speech/router/gnwin.h"
#include "tools/translate_cmd.h"

namespace garnel {
namespace {

// garnel say [--headless] [--trace FILE] [--wav-out FILE] TEXT...
int Say(const std::vector<std::string>& args) {
  platform::Options opts;
  opts.want_window = false;
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") opts.headless = true;
    else if (a == "--trace" && i + 1 < args.size()) opts.trace_path = args[++i];
    else if ((a == "--wav-out" || a == "-o") && i + 1 < args.size()) opts.wav_out = args[++i];
    else text += (text.empty() ? "" : " ") + a;
  }
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    return 1;
  }
  gnwin::StartSession(0, "");
  gnwin::SpeakText(platform::Utf8ToCp1252(text));
  gnwin::WaitUntilQuiet();
  gnwin::EndSession();
  platform::Exit(0);
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"say", "say [--headless] [--trace RASTRO] [-o SOM.wav] TEXTO", Say},
      {"translate", "translate [--rules PASTA] TEXTO", TranslateCommand},
  };
  return commands;
}

}  // namespace garnel
