#include "tools/commands.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/platform.h"
#include "speech/core/speech.h"
#include "speech/router/gnwin.h"

namespace garnel {
namespace {

// garnel say [--headless] [--trace FILE] [-e diphone] [-o FILE.wav] TEXT...
int Say(const std::vector<std::string>& args) {
  platform::Options opts;
  opts.want_window = false;
  std::string text, engine;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") opts.headless = true;
    else if (a == "--trace" && i + 1 < args.size()) opts.trace_path = args[++i];
    else if (a == "-e" && i + 1 < args.size()) engine = args[++i];
    else if ((a == "--wav-out" || a == "-o") && i + 1 < args.size()) {
      // Written instead of played: the capture device on the virtual clock.
      opts.wav_out = args[++i];
      opts.headless = true;
    } else text += (text.empty() ? "" : " ") + a;
  }
  if (!engine.empty() && engine != "diphone") {
    std::fprintf(stderr, "garnel: motor desconhecido: %s\n", engine.c_str());
    return 2;
  }
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    return 1;
  }
  gnwin::StartSession(0, "");
  // The diphone synthesizer: clips, numbers and words cut into pieces.
  if (engine == "diphone") gnwin::Speech().engine_open = false;
  gnwin::SpeakText(platform::Utf8ToCp1252(text));
  gnwin::WaitUntilQuiet();
  gnwin::EndSession();
  platform::Exit(0);
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"say", "say [--headless] [--trace RASTRO] [-e diphone] [-o SOM.wav] TEXTO", Say},
  };
  return commands;
}

}  // namespace garnel
