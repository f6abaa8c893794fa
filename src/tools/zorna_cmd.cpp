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

enum Stage { kNormalize, kTranscribe, kPho };

struct Input {
  std::string dir;
  std::string text;          // code page 1252
  int speed = 0, pitch = 0;  // as VELOCIDADE and TOM of SERVFALA give them to the engine
};

// A whole number from -99 to 99.
bool ReadLevel(const std::string& s, int* v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || n < -99 || n > 99) return false;
  *v = static_cast<int>(n);
  return true;
}

// -1 when the arguments are good, else the exit code.
int ReadArgs(const std::vector<std::string>& args, Stage stage, Input* in) {
  static const char* const kNames[] = {"normalize", "transcribe", "pho"};
  static const char* const kAbout[] = {
      "Escreve o texto como a normalização do motor com MBROLA o deixa: números, abreviaturas e sinais por "
      "extenso.",
      "Escreve a lista de fonemas que a transcrição do motor com MBROLA dá, com a tônica marcada por >.",
      "Escreve as linhas que o programa mbrola lê (mbrola -e br1 - saida.wav as transforma em som).",
  };
  using CL = platform::CommandLine;
  std::string program = std::string("garnel ") + kNames[stage];
  std::string usage = program + (stage == kPho ? " [--data PASTA] [-f ARQUIVO] [--speed N] [--pitch N] [TEXTO...]"
                                               : " [--data PASTA] [-f ARQUIVO] [TEXTO...]");
  std::vector<std::string> files;
  CL cl(program, usage, kAbout[stage]);
  cl.Add("--data", "--dados", 0, "PASTA", "os dados do motor desta pasta, no lugar da zornatts da raiz dos dados",
         CL::Text(&in->dir))
      .Add("--file", "--arquivo", 'f', "ARQUIVO", "lê o texto de ARQUIVO (depois das palavras dadas)",
           [&files](const std::string& v) {
             files.push_back(v);
             return std::string();
           });
  auto level = [](int* v, const char* name) {
    return [v, name](const std::string& s) {
      return ReadLevel(s, v) ? std::string()
                             : std::string(name) + " precisa de um número inteiro de -99 a 99, não " + s;
    };
  };
  if (stage == kPho)
    cl.Add("--speed", "--velocidade", 0, "N",
           "a velocidade, como VELOCIDADE de SERVFALA: 0 por omissão, -3 a mais lenta, 10 a mais rápida",
           level(&in->speed, "--speed"))
        .Add("--pitch", "--tom", 0, "N", "o tom, como TOM de SERVFALA: 0 por omissão; 11 dobra a altura",
             level(&in->pitch, "--pitch"));
  std::vector<std::string> words;
  if (int rc = cl.Read(args, &words); rc >= 0) return rc;
  std::string utf8;
  for (const std::string& w : words) utf8 += (utf8.empty() ? "" : " ") + w;
  for (const std::string& path : files) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "%s: não consegui ler %s\n", program.c_str(), path.c_str());
      return 1;
    }
    std::ostringstream all;
    all << f.rdbuf();
    utf8 += (utf8.empty() ? "" : " ") + all.str();
  }
  if (in->dir.empty()) in->dir = platform::DataRoot() + "/zornatts";
  if (in->dir.back() != '/') in->dir += '/';
  in->text = platform::Utf8ToCp1252(utf8);
  return -1;
}

void Print(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += platform::Cp1252ToUtf8(l) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int Run(const std::vector<std::string>& args, Stage stage) {
  Input in;
  if (int rc = ReadArgs(args, stage, &in); rc >= 0) return rc;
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
    // The factors the engine's front makes of the speed and the pitch; the
    // session hands a speed above 10 over as 0.
    if (in.speed > 10) in.speed = 0;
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
