#include "tools/zorna_cmd.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/platform.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"
#include "zorna/uttsTrechos.h"

namespace garnel {
namespace {

// The values index kNames in Run, so both must keep the same order.
enum Stage { kNormalize, kTranscribe, kPho };

// The text: the words given, then the files, one blank between them; a
// file is read as the text is made, never whole.
struct Source {
  bool file = false;
  std::string value;  // the words (UTF-8), or the file's path
};

struct Input {
  std::string dir;
  std::vector<Source> sources;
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
  if (!words.empty()) in->sources.push_back({false, utf8});
  for (const std::string& path : files) {
    if (!std::ifstream(path, std::ios::binary)) {
      std::fprintf(stderr, "%s: não consegui ler %s\n", program.c_str(), path.c_str());
      return 1;
    }
    in->sources.push_back({true, path});
  }
  if (in->dir.empty()) in->dir = platform::DataRoot() + "/zornatts";
  if (in->dir.back() != '/') in->dir += '/';
  return -1;
}

// The text a read at a time, in code page 1252.
class TextReader {
 public:
  explicit TextReader(const std::vector<Source>& sources) : sources_(sources) {}

  // Appends the next part of the text to *text; false at its end, or when
  // a file cannot be read on (*failed).
  bool More(std::string* text, bool* failed) {
    std::string utf8;
    while (utf8.empty()) {
      if (!file_.is_open()) {
        if (next_ >= sources_.size()) break;
        const Source& s = sources_[next_++];
        if (next_ > 1) utf8 = " ";
        if (!s.file) {
          utf8 += s.value;
          continue;
        }
        file_.open(s.value, std::ios::binary);
        if (!file_) {
          *failed = true;
          return false;
        }
      }
      char buf[65536];
      file_.read(buf, sizeof buf);
      utf8.append(buf, static_cast<size_t>(file_.gcount()));
      if (file_.bad()) {
        *failed = true;
        return false;
      }
      if (!file_) file_.close();
    }
    utf8.insert(0, std::exchange(held_, ""));
    if (utf8.empty()) return false;
    // A character cut by the read waits for its other bytes, unless the
    // text ends there.
    size_t whole = WholeCharacters(utf8);
    if (whole > 0) {
      held_ = utf8.substr(whole);
      utf8.resize(whole);
    }
    *text += platform::Utf8ToCp1252(utf8);
    return true;
  }

 private:
  // The length of the longest start of s that does not end inside a UTF-8
  // character.
  static size_t WholeCharacters(const std::string& s) {
    size_t k = s.size();
    int back = 0;
    while (k > 0 && back < 3 && (static_cast<unsigned char>(s[k - 1]) & 0xC0) == 0x80) {
      --k;
      ++back;
    }
    if (k == 0) return s.size();
    unsigned char lead = static_cast<unsigned char>(s[k - 1]);
    size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return len > 1 && s.size() - (k - 1) < len ? k - 1 : s.size();
  }

  const std::vector<Source>& sources_;
  size_t next_ = 0;
  std::ifstream file_;
  std::string held_;
};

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
  if (stage != kNormalize && !zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc")) {
    std::fprintf(stderr, "garnel: Erro na base de dados de português (%sportug.nrl, portug.exc)\n", d.c_str());
    return 1;
  }
  if (stage != kNormalize && (!zorna::LoadProsody(d + "portug.pro") || !zorna::LoadDiphoneList(d + "portug.dfn"))) {
    std::fprintf(stderr, "garnel: Erro no arquivo de prosódia (%sportug.pro, portug.dfn)\n", d.c_str());
    return 1;
  }
  // The factors the engine's front makes of the speed and the pitch; the
  // session hands a speed above 10 over as 0.
  if (in.speed > 10) in.speed = 0;
  const double pitch_factor = (in.pitch + 11) / 11.0, duration_factor = 0.8 - in.speed / 15.0;
  // A piece (a sentence) at a time, printed as it is made: only what is
  // still to be cut into pieces is held, never the whole text.
  TextReader reader(in.sources);
  std::string text;
  bool more = true, failed = false, first = true;
  for (size_t pos = 0;;) {
    size_t end = zorna::PieceEnd(text, pos, more);
    if (end == std::string::npos) {
      more = reader.More(&text, &failed);
      continue;
    }
    // Blanks up to the end of the text go with the last piece.
    size_t after = end;
    for (;;) {
      while (after < text.size() && static_cast<unsigned char>(text[after]) <= 32) ++after;
      if (after < text.size() || !more) break;
      more = reader.More(&text, &failed);
    }
    if (after >= text.size()) end = text.size();
    const bool last = end >= text.size();
    const std::string piece = text.substr(pos, end - pos);
    if (stage == kNormalize) {
      std::string out = platform::Cp1252ToUtf8(zorna::PieceNormalized(piece, first, last));
      std::fwrite(out.data(), 1, out.size(), stdout);
    } else if (stage == kTranscribe) {
      Print(zorna::PiecePhonemes(piece, first, last));
    } else {
      Print(zorna::BuildPhonemeLines(zorna::PiecePhonemes(piece, first, last), pitch_factor, duration_factor));
    }
    first = false;
    pos = end;
    if (last) break;
    if (pos >= 65536) {
      text.erase(0, pos);
      pos = 0;
    }
  }
  if (stage == kNormalize) std::fputc('\n', stdout);
  if (failed) {
    std::fprintf(stderr, "garnel: a leitura da entrada falhou\n");
    return 1;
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
