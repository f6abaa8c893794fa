/*
 * Runs the text stages of the engine from the command line and prints their result as UTF-8. The
 * three commands share one path: arguments become code page 1252 text, which is normalised, split
 * into tokens, given contours, transcribed and turned into phoneme lines, and the chosen stage
 * decides where it stops. Each stage needs its data files loaded first, and a load that fails ends
 * the command with exit code 1.
 */
#include "tools/zorna_cmd.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/platform.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

namespace garnel {
namespace {

// The values index kNames in Run, so both must keep the same order.
enum Stage { kNormalize, kTranscribe, kPho };

struct Input {
  // After ReadArgs this ends in '/', so file names can be appended directly.
  std::string dir;
  std::string text;          // code page 1252
  int speed = 0, pitch = 0;  // as VELOCIDADE and TOM of SERVFALA give them to the engine
};

// A whole number from -99 to 99.
bool ReadLevel(const std::string& s, int* v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  // The empty string needs its own test, since strtol leaves end at the terminator and it would
  // pass as 0. Trailing characters as in "5x" stop at *end, and a number too large for long is
  // clamped by strtol and then fails the range. On false, *v is unchanged.
  if (s.empty() || *end || n < -99 || n > 99) return false;
  *v = static_cast<int>(n);
  return true;
}

// 0 when the arguments are good, else the exit code.
int ReadArgs(const std::vector<std::string>& args, const std::string& program, Input* in) {
  std::string utf8;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A "--" in last place does not end the options; it goes on to the tests below.
    if (options && a == "--" && i + 1 < args.size()) {
      options = false;
    } else if (options && (a == "--dados" || a == "-f" || a == "--velocidade" || a == "--tom")) {
      if (i + 1 >= args.size()) return platform::MissingValue(program, a);
      if (a == "--dados") {
        in->dir = args[++i];
        continue;
      }
      if (a == "--velocidade" || a == "--tom") {
        // The index moves on inside the condition, so args[i] in the message is the rejected
        // value, while a still refers to the option's name.
        if (!ReadLevel(args[++i], a == "--tom" ? &in->pitch : &in->speed))
          return platform::BadUsage(program, a + " precisa de um número inteiro de -99 a 99, não " + args[i]);
        continue;
      }
      std::ifstream f(args[++i], std::ios::binary);
      if (!f) {
        std::fprintf(stderr, "%s: não consegui ler %s\n", program.c_str(), args[i].c_str());
        return 1;
      }
      std::ostringstream all;
      all << f.rdbuf();
      // Files and plain words are joined in the order given, with one blank between pieces.
      utf8 += (utf8.empty() ? "" : " ") + all.str();
    } else if (options && platform::IsOption(a)) {
      return platform::UnknownOption(program, a);
    } else {
      utf8 += (utf8.empty() ? "" : " ") + a;
    }
  }
  // An empty value for --dados also ends up here, which keeps back() below from being called on an
  // empty string.
  if (in->dir.empty()) in->dir = platform::DataRoot() + "/zornatts";
  if (in->dir.back() != '/') in->dir += '/';
  in->text = platform::Utf8ToCp1252(utf8);
  return 0;
}

void Print(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += platform::Cp1252ToUtf8(l) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int Run(const std::vector<std::string>& args, Stage stage) {
  static const char* const kNames[] = {"garnel normalize", "garnel transcribe", "garnel pho"};
  Input in;
  if (int rc = ReadArgs(args, kNames[stage], &in)) return rc;
  const std::string& d = in.dir;
  if (!zorna::LoadAbbreviations(d + "portug.abr")) {
    std::fprintf(stderr, "garnel: Erro no arquivo de abreviaturas (%sportug.abr)\n", d.c_str());
    return 1;
  }
  std::string text = zorna::NormalizeText(in.text);
  // Normalising needs only portug.abr, so this stage works without the other data files.
  if (stage == kNormalize) {
    std::printf("%s\n", platform::Cp1252ToUtf8(text).c_str());
    return 0;
  }
  if (!zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc")) {
    std::fprintf(stderr, "garnel: Erro na base de dados de português (%sportug.nrl, portug.exc)\n", d.c_str());
    return 1;
  }
  // Transcribing loads the prosody and the diphone list too, so it needs all five files although
  // it prints no prosody.
  if (!zorna::LoadProsody(d + "portug.pro") || !zorna::LoadDiphoneList(d + "portug.dfn")) {
    std::fprintf(stderr, "garnel: Erro no arquivo de prosódia (%sportug.pro, portug.dfn)\n", d.c_str());
    return 1;
  }
  std::vector<std::string> lines = zorna::AssignContours(zorna::TokenizeText(text), true);
  zorna::PhonemeList phonemes = zorna::TranscribeTokens(lines);
  if (stage == kTranscribe) {
    Print(phonemes);
  } else {
    // The factors the engine's front makes of the speed and the pitch; the
    // session hands a speed above 10 over as 0.
    if (in.speed > 10) in.speed = 0;
    // Pitch 0 gives 11 / 11 = 1.0 and pitch 11 gives 2.0. Speed 0 gives 0.8, -3 gives 1.0 and 10
    // gives about 0.13, so a higher speed means a smaller factor.
    Print(zorna::BuildPhonemeLines(phonemes, (in.pitch + 11) / 11.0, 0.8 - in.speed / 15.0));
  }
  zorna::FreeRules();
  zorna::FreeDiphoneList();
  return 0;
}

}  // namespace

int NormalizeCommand(const std::vector<std::string>& args) { return Run(args, kNormalize); }
int TranscribeCommand(const std::vector<std::string>& args) { return Run(args, kTranscribe); }
int PhoCommand(const std::vector<std::string>& args) { return Run(args, kPho); }

}  // namespace garnel
