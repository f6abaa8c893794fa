#include "tools/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "reading/gnHora.h"
#include "reading/gnlenum.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "tools/grids_cmd.h"
#include "tools/translate_cmd.h"
#include "tools/voicebuild.h"
#include "tools/zorna_cmd.h"
#include "voices/gnsapi.h"

namespace garnel {
namespace {

// The options every speaking command takes. -o writes the sound instead
// of playing it: the capture device on the virtual clock. Words that are
// no option go to *text, or are refused when text is null.
bool SessionOptions(const std::vector<std::string>& args, platform::Options* opts, std::string* text,
                    std::string* engine, const std::string& program) {
  opts->want_window = false;
  bool words_only = false;  // after a "--" that has words after it, every word is text
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    if (!words_only && a == "--" && i + 1 < args.size()) {
      words_only = true;
    } else if (words_only || !platform::IsOption(a)) {
      if (!text) return platform::BadUsage(program, "argumento a mais: " + a) == 0;
      *text += (text->empty() ? "" : " ") + a;
    } else if (a == "--headless") {
      opts->headless = true;
    } else if (a == "--trace" || a == "--script" || (a == "-e" && engine) || a == "--wav-out" || a == "-o") {
      std::string* out = a == "--trace"    ? &opts->trace_path
                         : a == "--script" ? &opts->script_path
                         : a == "-e"       ? engine
                                           : &opts->wav_out;
      if (!value(out)) return platform::MissingValue(program, a) == 0;
      if (out == &opts->wav_out) opts->headless = true;
    } else {
      return platform::UnknownOption(program, a) == 0;
    }
  }
  return true;
}

// Starts the platform and the session, speaks, waits until quiet, ends.
[[noreturn]] void InSession(const platform::Options& opts, const std::function<void()>& speak) {
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    std::exit(1);
  }
  gncrt::StartConsole();
  gnwin::StartSession(0, "");
  speak();
  gnwin::WaitUntilQuiet();
  gnwin::EndSession();
  platform::Exit(0);
}

// The engine types that -e names.
bool EngineTypeFor(const std::string& name, int32_t* type) {
  static const std::pair<const char*, int32_t> names[] = {{"espeak", 4}, {"speechd", 5}, {"zorna", 3}};
  for (const auto& [n, t] : names)
    if (name == n) {
      *type = t;
      return true;
    }
  return false;
}

// garnel say [--headless] [--trace FILE] [-e diphone|espeak|speechd|zorna] [-o FILE.wav] TEXT...
int Say(const std::vector<std::string>& args) {
  platform::Options opts;
  std::string text, engine;
  if (!SessionOptions(args, &opts, &text, &engine, "garnel say")) return 2;
  int32_t type = 0;
  if (!engine.empty() && engine != "diphone" && !EngineTypeFor(engine, &type))
    return platform::BadUsage("garnel say",
                              "motor desconhecido: " + engine + " (use diphone, espeak, speechd ou zorna)");
  if (type == 5 && !opts.wav_out.empty())
    return platform::BadUsage("garnel say",
                              "o speech-dispatcher toca o som ele mesmo: -o não serve com -e speechd");
  // The MBROLA-based engine writes -o itself: its 16 kHz samples as made.
  std::string engine_out;
  if (type == 3) engine_out = std::exchange(opts.wav_out, "");
  InSession(opts, [&] {
    gnwin::SpeechState& st = gnwin::Speech();
    // -e chooses the engine whatever the configuration names: the
    // configured one is closed first.
    if (!engine.empty() && st.engine_open) {
      gnsapi::EngineClose();
      st.engine_open = false;
    }
    if (type != 0) {
      gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
      int32_t speed = type != 4 && e.speed > 10 ? 0 : e.speed;
      st.engine_open = gnsapi::EngineOpen(e.voice, speed, e.pitch, type, platform::Utf8ToCp1252(engine_out));
      st.engine_type = type;
      if (!st.engine_open) {
        std::fprintf(stderr, "garnel: %s\n", platform::Cp1252ToUtf8(gnsapi::LastFailure()).c_str());
        gnwin::EndSession();
        platform::Exit(1);
      }
    }
    gnwin::SpeakText(platform::Utf8ToCp1252(text));
  });
}

// garnel voices [--headless]: what each engine type offers here.
int Voices(const std::vector<std::string>& args) {
  platform::Options opts;
  if (!SessionOptions(args, &opts, nullptr, nullptr, "garnel voices")) return 2;
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    return 1;
  }
  static const std::pair<int32_t, const char*> types[] = {
      {4, "Tipo 4 (e todo número sem outro motor): espeak-ng"},
      {5, "Tipo 5: speech-dispatcher"},
      {54, "Tipo 54: speech-dispatcher, segunda conexão"},
      {3, "Tipo 3: motor com MBROLA"},
  };
  for (const auto& [type, title] : types) {
    std::printf("%s\n", title);
    std::vector<gnsapi::VoiceEntry> voices;
    std::string reason;
    if (!gnsapi::ListVoices(type, &voices, &reason))
      std::printf("  não abre aqui: %s\n", platform::Cp1252ToUtf8(reason).c_str());
    else if (voices.empty())
      std::printf("  nenhuma voz em português\n");
    for (const gnsapi::VoiceEntry& v : voices)
      std::printf("  VOZ=%-3d %-6s %s\n", v.number, v.language.c_str(), platform::Cp1252ToUtf8(v.name).c_str());
  }
  std::fflush(stdout);
  platform::Exit(0);
}

// garnel numwords N: the words the number reader plays for N.
int NumWords(const std::vector<std::string>& args) {
  if (args.size() == 1 && platform::IsOption(args[0])) return platform::UnknownOption("garnel numwords", args[0]);
  if (args.size() != 1) return platform::BadUsage("garnel numwords", "informe um número: garnel numwords N");
  char* end = nullptr;
  long long n = std::strtoll(args[0].c_str(), &end, 10);
  if (args[0].empty() || *end || n < 0 || n > 2147483647) {
    std::fprintf(stderr, "garnel numwords: informe um número inteiro de 0 a 2147483647, não %s\n",
                 args[0].c_str());
    return 1;
  }
  std::printf("%s\n", platform::Cp1252ToUtf8(gnlenum::NumberToWords(static_cast<int32_t>(n))).c_str());
  return 0;
}

// garnel time|date [--headless] [--script ROTEIRO] [--trace RASTRO] [-o SOM.wav]
int SpeakClock(const std::vector<std::string>& args, void (*speak)(), const std::string& program) {
  platform::Options opts;
  if (!SessionOptions(args, &opts, nullptr, nullptr, program)) return 2;
  InSession(opts, [speak] {
    gncrt::Delay(0);  // lets a script's clock setting take effect first
    speak();
  });
}

int Time(const std::vector<std::string>& args) { return SpeakClock(args, gnhora::SpeakTime, "garnel time"); }
int Date(const std::vector<std::string>& args) { return SpeakClock(args, gnhora::SpeakDate, "garnel date"); }

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"say", "say [--headless] [--trace RASTRO] [-e diphone|espeak|speechd|zorna] [-o SOM.wav] TEXTO", Say},
      {"voices", "voices [--headless]   (as vozes de cada tipo de motor: VOZ, idioma, nome)", Voices},
      {"numwords", "numwords N", NumWords},
      {"time", "time [--headless] [--script ROTEIRO] [--trace RASTRO] [-o SOM.wav]", Time},
      {"date", "date [--headless] [--script ROTEIRO] [--trace RASTRO] [-o SOM.wav]", Date},
      {"voice-build", "voice-build [--out PASTA] [--data PASTA] [--force] [--jobs N] [--voz VOZ] [--mbrola BASE]",
       voicebuild::VoiceBuildCommand},
      {"translate", "translate [--rules PASTA] TEXTO", TranslateCommand},
      {"grids", "grids --csv N", GridsCommand},
      {"normalize", "normalize [--dados PASTA] [-f ARQUIVO] TEXTO", NormalizeCommand},
      {"transcribe", "transcribe [--dados PASTA] [-f ARQUIVO] TEXTO", TranscribeCommand},
      {"pho", "pho [--dados PASTA] [-f ARQUIVO] [--velocidade N] [--tom N] TEXTO", PhoCommand},
  };
  return commands;
}

}  // namespace garnel
