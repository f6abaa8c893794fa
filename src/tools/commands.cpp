/*
 * Runs the tool's commands from one table of name, usage and function. The speaking commands share
 * a path: SessionLine declares the options, ReadSession parses them into an Asked, and InSession
 * starts the platform, the console and the session, calls the given function, waits for quiet and
 * ends the process. The voices command starts only the platform, and numwords not even that. Texts
 * arrive as UTF-8, are spoken as CP1252 and are turned back for printing.
 */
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
#include "platform/speech_engines.h"
#include "reading/gnHora.h"
#include "reading/gnlenum.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "tools/braille_cmd.h"
#include "tools/grids_cmd.h"
#include "tools/translate_cmd.h"
#include "tools/voicebuild.h"
#include "tools/zorna_cmd.h"
#include "voices/gnsapi.h"

namespace garnel {
namespace {

// What a speaking command was asked.
struct Asked {
  platform::Options opts;
  std::string engine;
  std::vector<std::string> words;
};

// The options every speaking command takes; -e for the ones that choose
// an engine. -o writes the sound instead of playing it: the capture device
// on the virtual clock.
platform::CommandLine SessionLine(const std::string& name, const std::string& usage, const std::string& about,
                                  Asked* a, bool engine) {
  using CL = platform::CommandLine;
  a->opts.want_window = false;
  // The options added below store through pointers into *a, so the Asked must stay in place until
  // the line has been read.
  CL cl("garnel " + name, "garnel " + name + " " + usage, about);
  if (engine)
    cl.Add("--engine", "--motor", 'e', "MOTOR",
           "fala por este motor, seja qual for o do GARNEL.INI: diphone (gravações e difones), espeak "
           "(espeak-ng), speechd (speech-dispatcher, que toca pelo próprio servidor: sem -o) ou zorna (o motor "
           "com MBROLA; com -o, o som dele como sai, 16000 Hz, 16 bits, mono)",
           CL::Text(&a->engine));
  cl.Add("--output", "--saida", 'o', "SOM.wav", "grava o som em SOM.wav em vez de tocá-lo", CL::Text(&a->opts.wav_out))
      .Add("--headless", "--sem-tela", 0, "", "não toca nada: tudo num relógio virtual", CL::Flag(&a->opts.headless))
      .Add("--trace", "--rastro", 0, "RASTRO", "escreve em RASTRO o que foi dito e tocado",
           CL::Text(&a->opts.trace_path))
      .Add("--script", "--roteiro", 0, "ROTEIRO", "as teclas, esperas e a hora (clock) que a execução segue",
           CL::Text(&a->opts.script_path))
      .Add("--wav-out", "--gravar-som", 0, "SOM.wav", "o mesmo que -o", CL::Text(&a->opts.wav_out));
  return cl;
}

// -1 to go on, else the exit code. Words go to a->words when taken.
int ReadSession(const platform::CommandLine& cl, const std::vector<std::string>& args, Asked* a, bool words) {
  int rc = cl.Read(args, words ? &a->words : nullptr);
  // A sound file implies the virtual clock. Say relies on this being settled here, because it may
  // empty wav_out afterwards.
  if (!a->opts.wav_out.empty()) a->opts.headless = true;
  return rc;
}

// Starts the platform and the session, speaks, waits until quiet, ends.
[[noreturn]] void InSession(const platform::Options& opts, const std::function<void()>& speak, int32_t speed = 0) {
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    // Plain exit, as the platform never started; later endings go through platform::Exit.
    std::exit(1);
  }
  // The console must be up before StartSession, which writes its start-up error there and waits
  // for a line.
  gncrt::StartConsole();
  gnwin::StartSession(speed, "");
  speak();
  gnwin::WaitUntilQuiet();
  // An engine that never ended a text: the text was not heard.
  const bool lost = gnsapi::EngineLost();
  // The engine itself is asked, not engine_open: SpeechBusy clears that flag when it finds the
  // engine lost. The failure is told before EndSession.
  if (lost) std::fprintf(stderr, "garnel: %s\n", platform::Cp1252ToUtf8(gnsapi::LastFailure()).c_str());
  gnwin::EndSession();
  platform::Exit(lost ? 1 : 0);
}

// The engine types that -e names.
bool EngineTypeFor(const std::string& name, int32_t* type) {
  // "diphone" is not in the table, because it stands for no engine at all; Say accepts it
  // separately and keeps type 0.
  static const std::pair<const char*, int32_t> names[] = {{"espeak", 4}, {"speechd", 5}, {"zorna", 3}};
  for (const auto& [n, t] : names)
    if (name == n) {
      *type = t;
      return true;
    }
  return false;
}

// The text that garnel say speaks: its words, else all of standard input.
std::string TextToSay(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  // Tests the words, not the text: an empty argument says nothing, where no argument at all reads
  // standard input.
  if (!words.empty()) return text;
  // In blocks: a character at a time through std::cin costs more than
  // the speech of a long text takes to start.
  char buf[65536];
  // Appends by count, so a zero byte in the input doesn't cut the text short. The loop ends at the
  // end of input or on a read error.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) text.append(buf, n);
  // Lines run on as one text, as a paragraph does.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A whole number from lo to hi for the option named.
platform::CommandLine::Setter Level(int32_t* out, int32_t lo, int32_t hi, const std::string& option) {
  // The setter answers with an error message, or an empty string when it took the value. It copies
  // the limits but keeps the pointer, so *out must outlive the command line.
  return [=](const std::string& v) -> std::string {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // With limits 1 and 5, "3x" fails because end stops at the x, and "9" fails on the range. A
    // number too large for long comes back as its largest value and fails there too. An empty
    // string needs its own test, since *end is then zero as after a good number. *out changes only
    // on success.
    if (v.empty() || *end || n < lo || n > hi)
      return option + " precisa de um número inteiro de " + std::to_string(lo) + " a " + std::to_string(hi) +
             ", não " + v;
    *out = static_cast<int32_t>(n);
    return "";
  };
}

int Say(const std::vector<std::string>& args) {
  Asked a;
  // Values that mean the option was not given. Punctuation can't use 0 for this, as 0 is one of
  // its levels.
  int32_t speed = 0, punctuation = -1;
  platform::CommandLine cl = SessionLine(
      "say", "[OPÇÕES] [TEXTO...]",
      "Fala TEXTO pela mesma sessão de fala da grade, pelo motor que o GARNEL.INI escolhe ou pelo de -e. Sem "
      "TEXTO, fala o que vier da entrada padrão.",
      &a, true);
  cl.Add("--speed", "--velocidade", 's', "N",
         "velocidade de 1 (lenta) a 5 (rápida) para todo motor, em vez da VELOCIDADE do GARNEL.INI: a dos "
         "difones, e a do espeak-ng, do speech-dispatcher e do motor com MBROLA que soa como ela",
         Level(&speed, 1, 5, "--speed"))
      .Add("--punctuation", "--pontuacao", 'p', "N",
           "os sinais ditos, em vez da PONTUACAO do GARNEL.INI: 2 todos, 1 só os de dentro das frases (nada "
           "de \"ponto\" no fim), 0 nenhum (só as pausas)",
           Level(&punctuation, 0, 2, "--punctuation"));
  if (int rc = ReadSession(cl, args, &a, true); rc >= 0) return rc;
  platform::Options& opts = a.opts;
  const std::string& engine = a.engine;
  int32_t type = 0;
  if (!engine.empty() && engine != "diphone" && !EngineTypeFor(engine, &type))
    return platform::BadUsage("garnel say",
                              "motor desconhecido: " + engine + " (use diphone, espeak, speechd ou zorna)");
  if (type == 5 && !opts.wav_out.empty())
    return platform::BadUsage("garnel say",
                              "o speech-dispatcher toca o som ele mesmo: -o não serve com -e speechd");
  // Comes before TextToSay, which may block until standard input ends. Only -e espeak is known
  // this early; an engine from the configuration is read later, in the session.
  if (type == 4 && !opts.headless) platform::EspeakVoice().StartAhead();
  std::string text = TextToSay(a.words);
  // The MBROLA-based engine writes -o itself: its 16 kHz samples as made.
  std::string engine_out;
  // Taking the name out of opts keeps the platform from writing the same file; headless stays set
  // from ReadSession.
  if (type == 3) engine_out = std::exchange(opts.wav_out, "");
  // Capturing by reference holds because InSession never returns, so these locals live as long as
  // the session.
  InSession(opts, [&] {
    gnwin::SpeechState& st = gnwin::Speech();
    // -e chooses the engine whatever the configuration names: the
    // configured one is closed first.
    if (punctuation >= 0) gnwin::Punctuation().level = punctuation;
    // -s gives the configured engine the rate that matches it, too.
    int32_t open_type = type;
    // With -s alone and a configured engine of type 5 open, open_type becomes 5, and that engine
    // is closed and opened again at the new rate. With neither -e nor -s it stays 0, and the
    // engine remains as StartSession opened it.
    if (engine.empty() && speed > 0 && st.engine_open) open_type = st.engine_type;
    // For -e diphone, open_type is 0: the configured engine is closed here and none is opened
    // below, which leaves the clips and diphones.
    if ((!engine.empty() || open_type != 0) && st.engine_open) {
      gnsapi::EngineClose();
      st.engine_open = false;
    }
    if (open_type != 0) {
      gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
      // Without -s the configured speed is used, but one above 10 is passed on only to type 4. A
      // speed of 150 thus stays 150 for type 4 and becomes 0 for type 5, while 8 stays 8 for both.
      // Voice and pitch come from the configuration even when -e chose the engine.
      int32_t rate = speed > 0 ? gnsapi::EngineRateForSpeed(open_type, speed)
                     : open_type != 4 && e.speed > 10 ? 0 : e.speed;
      st.engine_open = gnsapi::EngineOpen(e.voice, rate, e.pitch, open_type, platform::Utf8ToCp1252(engine_out));
      st.engine_type = open_type;
      if (!st.engine_open) {
        std::fprintf(stderr, "garnel: %s\n", platform::Cp1252ToUtf8(gnsapi::LastFailure()).c_str());
        // platform::Exit leaves from inside the callback, so InSession's own EndSession is not
        // reached and the session must be ended here.
        gnwin::EndSession();
        platform::Exit(1);
      }
    }
    gnwin::SpeakText(platform::Utf8ToCp1252(text));
    // No sound where sound was asked is a failure, told as a failed open is.
    gnwin::WaitUntilQuiet();
    // Asked after the wait, so a failure during the speech counts too. For a lost engine the wait
    // has already cleared engine_open; InSession then reports it.
    if (st.engine_open && !gnsapi::LastFailure().empty()) {
      std::fprintf(stderr, "garnel: %s\n", platform::Cp1252ToUtf8(gnsapi::LastFailure()).c_str());
      gnwin::EndSession();
      platform::Exit(1);
    }
  }, speed);
}

// garnel voices: what each engine type offers here.
int Voices(const std::vector<std::string>& args) {
  Asked a;
  platform::CommandLine cl =
      SessionLine("voices", "[OPÇÕES]",
                  "Mostra o que cada tipo de motor (TIPOSAPI) oferece nesta máquina: o número de VOZ, o idioma e "
                  "o nome de cada voz.",
                  &a, false);
  if (int rc = ReadSession(cl, args, &a, false); rc >= 0) return rc;
  platform::Options& opts = a.opts;
  std::string error;
  if (!platform::Init(opts, &error)) {
    std::fprintf(stderr, "garnel: %s\n", error.c_str());
    return 1;
  }
  // The type numbers are the ones ListVoices is asked for, in the order printed.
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
    // A type that can't be opened prints its reason and the loop goes on, so one absent engine
    // doesn't hide the voices of the others. The exit code is 0 even then.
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
  platform::CommandLine cl("garnel numwords", "garnel numwords N",
                           "Escreve as palavras com que o leitor de números diz N (de 0 a 2147483647).");
  std::vector<std::string> words;
  if (int rc = cl.Read(args, &words); rc >= 0) return rc;
  if (words.size() != 1) return platform::BadUsage("garnel numwords", "informe um número: garnel numwords N");
  const std::vector<std::string>& a = words;
  char* end = nullptr;
  long long n = std::strtoll(a[0].c_str(), &end, 10);
  // Read as 64 bits, 2147483648 keeps its value and is refused here. What passes fits int32_t, so
  // the cast below loses nothing.
  if (a[0].empty() || *end || n < 0 || n > 2147483647) {
    std::fprintf(stderr, "garnel numwords: informe um número inteiro de 0 a 2147483647, não %s\n",
                 a[0].c_str());
    return 1;
  }
  std::printf("%s\n", platform::Cp1252ToUtf8(gnlenum::NumberToWords(static_cast<int32_t>(n))).c_str());
  return 0;
}

// garnel time, garnel date
int SpeakClock(const std::vector<std::string>& args, void (*speak)(), const std::string& name,
               const std::string& about) {
  Asked a;
  platform::CommandLine cl = SessionLine(name, "[OPÇÕES]", about, &a, false);
  if (int rc = ReadSession(cl, args, &a, false); rc >= 0) return rc;
  const platform::Options& opts = a.opts;
  // InSession never returns, so this function needs no return value after it.
  InSession(opts, [speak] {
    gncrt::Delay(0);  // lets a script's clock setting take effect first
    speak();
  });
}

int Time(const std::vector<std::string>& args) {
  return SpeakClock(args, gnhora::SpeakTime, "time", "Fala a hora, como F8 na grade.");
}
int Date(const std::vector<std::string>& args) {
  return SpeakClock(args, gnhora::SpeakDate, "date", "Fala a data, como Ctrl+F8 na entrada de linha.");
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. The name is what main compares with the first argument; the usage is printed after
// "garnel "; the result of the function becomes the exit code.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"say", "say [-e MOTOR] [-o SOM.wav] [TEXTO...]   (sem TEXTO: a entrada padrão)", Say},
      {"voices", "voices   (as vozes de cada tipo de motor: VOZ, idioma, nome)", Voices},
      {"numwords", "numwords N", NumWords},
      {"time", "time [-o SOM.wav]", Time},
      {"date", "date [-o SOM.wav]", Date},
      {"voice-build", "voice-build [--out PASTA] [--data PASTA] [--force] [--jobs N] [--voice VOZ] [--mbrola BASE]",
       voicebuild::VoiceBuildCommand},
      {"translate", "translate [--rules PASTA] TEXTO", TranslateCommand},
      {"grids", "grids --csv N", GridsCommand},
      {"braille", "braille [--segundos N] [TEXTO...]   (o texto na linha braille do BRLTTY)", BrailleCommand},
      {"normalize", "normalize [--data PASTA] [-f ARQUIVO] TEXTO", NormalizeCommand},
      {"transcribe", "transcribe [--data PASTA] [-f ARQUIVO] TEXTO", TranscribeCommand},
      {"pho", "pho [--data PASTA] [-f ARQUIVO] [--speed N] [--pitch N] TEXTO", PhoCommand},
  };
  return commands;
}

}  // namespace garnel
