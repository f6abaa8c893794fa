#include "tools/zorna_cmd.h"

#include <cstdio>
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

enum Stage { kNormalize, kTranscribe, kPho };

struct Input {
  std::string dir;
  std::string text;  // code page 1252
};

// Answers 0 when the arguments are good, else the exit code.
int ReadArgs(const std::vector<std::string>& args, const std::string& program, Input* in) {
  std::string utf8;
  bool words_only = false;  // after a "--" that has words after it, every word is text
  for (size_t i = 0; i < args.size(); ++i) {
    bool more = i + 1 < args.size();
    if (!words_only && args[i] == "--" && more) {
      words_only = true;
    } else if (words_only || !platform::IsOption(args[i])) {
      utf8 += (utf8.empty() ? "" : " ") + args[i];
    } else if ((args[i] == "--dados" || args[i] == "-f") && !more) {
      return platform::MissingValue(program, args[i]);
    } else if (args[i] == "--dados") {
      in->dir = args[++i];
    } else if (args[i] == "-f") {
      std::ifstream f(args[++i], std::ios::binary);
      if (!f) {
        std::fprintf(stderr, "garnel: não consegui ler %s\n", args[i].c_str());
        return 1;
      }
      std::ostringstream all;
      all << f.rdbuf();
      utf8 += (utf8.empty() ? "" : " ") + all.str();
    } else {
      return platform::UnknownOption(program, args[i]);
    }
  }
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
  static const char* const names[] = {"garnel normalize", "garnel transcribe", "garnel pho"};
  Input in;
  if (int r = ReadArgs(args, names[stage], &in)) return r;
  const std::string& d = in.dir;
  if (!zorna::LoadAbbreviations(d + "portug.abr")) {
    std::fprintf(stderr, "garnel: Erro no arquivo de abreviaturas (%sportug.abr)\n", d.c_str());
    return 1;
  }
  std::string text = zorna::NormalizeText(in.text);
  if (stage == kNormalize) {
    std::printf("%s\n", platform::Cp1252ToUtf8(text).c_str());
    return 0;
  }
  if (!zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc")) {
    std::fprintf(stderr, "garnel: Erro na base de dados de português (%sportug.nrl, portug.exc)\n", d.c_str());
    return 1;
  }
  if (!zorna::LoadProsody(d + "portug.pro") || !zorna::LoadDiphoneList(d + "portug.dfn")) {
    std::fprintf(stderr, "garnel: Erro no arquivo de prosódia (%sportug.pro, portug.dfn)\n", d.c_str());
    return 1;
  }
  std::vector<std::string> lines = zorna::AssignContours(zorna::TokenizeText(text), true);
  zorna::PhonemeList phonemes = zorna::TranscribeTokens(lines);
  if (stage == kTranscribe) {
    Print(phonemes);
  } else {
    Print(zorna::BuildPhonemeLines(phonemes, 1.0, 1.0));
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
