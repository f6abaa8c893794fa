// Everyday Brazilian text through both voices: what each says, word for
// word, is the reading a Brazilian gives it; and the punctuation levels,
// counted in what the diphone voice says.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "support/run.h"
#include "zorna/uttsNormaliza.h"

namespace {

const std::string kData = GARNEL_SOURCE_DATA;

struct Row {
  const char* text;     // UTF-8
  const char* reading;  // as said, lower case
};

const Row kRows[] = {
    // money
    {"Custa R$ 450.000,00 hoje", "custa quatrocentos e cinquenta mil reais hoje"},
    {"Paguei R$ 1,50 e R$ 0,99", "paguei um real e cinquenta centavos e noventa e nove centavos"},
    {"Vale R$ 2.000.000,00 agora", "vale dois milhões de reais agora"},
    // times, dates
    {"Chego às 14h30 e saio às 22h05", "chego às quatorze horas e trinta e saio às vinte e duas horas e cinco"},
    {"Abre à 1h e fecha às 9:15", "abre à uma hora e fecha às nove horas e quinze"},
    {"Nasceu em 25/12/1990 e casou em 1/5/2024",
     "nasceu em vinte e cinco de dezembro de mil novecentos e noventa e casou em primeiro de maio de dois mil e "
     "vinte e quatro"},
    // ordinals
    {"O 3º lugar e a 2ª vez do 1o. colocado", "o terceiro lugar e a segunda vez do primeiro colocado"},
    // abbreviations, &
    {"O Sr. Silva e a Dra. Souza", "o senhor silva e a doutora souza"},
    {"Peço a V. Exa. e a V. Sa. que venham", "peço a vossa excelência e a vossa senhoria que venham"},
    {"Falou o Pe. João de S. Paulo", "falou o padre joão de são paulo"},
    {"Mora na Tv. das Flores apto. 3", "mora na travessa das flores apartamento três"},
    {"Souza & Cia. Ltda. e o Exmo. Sr. Dias", "souza e companhia limitada e o excelentíssimo senhor dias"},
    {"p. ex. o Depto. de Com. e Ind.", "por exemplo o departamento de comércio e indústria"},
    {"Livros e cadernos etc.", "livros e cadernos etcétera"},
    // nº, units, percentages
    {"Casa nº 5478", "casa número cinco mil quatrocentos e setenta e oito"},
    {"Correu 10 km e pesa 72 kg ou 1 kg", "correu dez quilômetros e pesa setenta e dois quilos ou um quilo"},
    {"Faz 25°C e subiu 4,5%", "faz vinte e cinco graus celsius e subiu quatro vírgula cinco por cento"},
    // numbers beyond the clip reader's grouping
    {"São 2.300.000 pessoas e 3.400.000.000 reais",
     "são dois milhões e trezentos mil pessoas e três bilhões e quatrocentos milhões reais"},
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s + " ") {
    if (c == ' ') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return out;
}

// Code page 1252, lower case, the trema and the accents gone: the clips
// spell tres and cinquenta, the engine três and cinqüenta.
std::string Folded(const std::string& cp) {
  static const std::string from = platform::Utf8ToCp1252("ÀÁÂÃÉÊÍÓÔÕÚÜÇàáâãéêíóôõúüç");
  static const std::string to = "aaaaeeiooouucaaaaeeiooouuc";
  std::string out;
  for (char c : cp) {
    size_t at = from.find(c);
    char f = at == std::string::npos ? c : to[at];
    out += static_cast<char>(f >= 'A' && f <= 'Z' ? f + 32 : f);
  }
  return out;
}

// The engine's words, as garnel normalize prints them: the text cut into
// sentences as the engine speaks it, each normalised. Its marks are
// pauses, not words.
std::vector<std::string> EngineWords(const std::string& text) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"normalize", "--data", kData + "/zorna", text};
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  std::string normal = platform::Utf8ToCp1252(run.stdout_text);
  for (char& c : normal)
    if (c == '\n') c = ' ';
  for (char& c : normal)
    if (std::string(",.;:!?").find(c) != std::string::npos) c = ' ';
  std::vector<std::string> words;
  for (const std::string& w : Split(normal)) words.push_back(Folded(w));
  return words;
}

// What the diphone voice says, piece by piece: a word of the clip reader
// (folded), or the phonemes of one word it synthesizes, or a clip.
struct Piece {
  bool phonemes;
  std::string text;
};

std::vector<Piece> DiphonePieces(const std::vector<std::string>& trace) {
  std::vector<Piece> out;
  static const std::regex group(R"(\[[^\]]*\])");
  for (const std::string& line : trace) {
    size_t q = line.find('"');
    std::string body = q == std::string::npos ? "" : line.substr(q + 1, line.rfind('"') - q - 1);
    if (line.rfind("words", 0) == 0) {
      std::vector<std::string> words = Split(platform::Utf8ToCp1252(body));
      // Played in the feminine, the last um and dois are uma and duas.
      if (line.rfind("words fem", 0) == 0 && !words.empty())
        words.back() = words.back() == "um" ? "uma" : words.back() == "dois" ? "duas" : words.back();
      for (const std::string& w : words) out.push_back({false, Folded(w)});
    } else if (line.rfind("phonemes", 0) == 0) {
      for (std::sregex_iterator i(body.begin(), body.end(), group), end; i != end; ++i)
        out.push_back({true, i->str()});
    } else if (line.rfind("clip ", 0) == 0) {
      std::string name = line.substr(5);
      out.push_back({false, name == "_44.wav" ? "virgula" : name == "_zero.wav" ? "zero" : "<" + name + ">"});
    }
  }
  return out;
}

class Everyday : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zorna::LoadAbbreviations(kData + "/zorna/portug.abr"));
    ASSERT_TRUE(gntradutor::LoadLetterRules(kData + "/regras.rgr"));
    ASSERT_TRUE(gntradutor::LoadWordExceptions(kData + "/portug.exc"));
  }
  void TearDown() override { gntradutor::FreeLetterRules(); }

  // The phonemes of one word as the translator makes them.
  static std::string Phonemes(const std::string& utf8) {
    return gntradutor::TranslateText(platform::Utf8ToCp1252(utf8) + " ");
  }
};

TEST_F(Everyday, TheEngineSaysTheHandWrittenReading) {
  for (const Row& r : kRows) {
    std::vector<std::string> want;
    for (const std::string& w : Split(r.reading)) want.push_back(Folded(platform::Utf8ToCp1252(w)));
    EXPECT_EQ(EngineWords(r.text), want) << r.text;
  }
}

TEST_F(Everyday, TheDiphoneVoiceSaysTheHandWrittenReading) {
  for (const Row& r : kRows) {
    testsupport::RunOptions o;
    o.program = "garnel";
    // Only the marks inside a sentence: its end is no word of the reading.
    o.args = {"say", "--headless", "--trace", "{trace}", "-p", "1", r.text};
    testsupport::Run run = testsupport::RunProgram(o);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    std::vector<Piece> got = DiphonePieces(run.trace);
    std::vector<std::string> want = Split(r.reading);
    std::string said, wanted;
    bool same = got.size() == want.size();
    for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
      if (i < got.size()) said += got[i].text + " ";
      if (i < want.size()) wanted += want[i] + " ";
      if (i >= got.size() || i >= want.size()) continue;
      std::string expected = got[i].phonemes ? Phonemes(want[i]) : Folded(platform::Utf8ToCp1252(want[i]));
      if (got[i].text != expected) same = false;
    }
    EXPECT_TRUE(same) << r.text << "\n  said:   " << said << "\n  wanted: " << wanted;
  }
}

// The same paragraph at the three levels: the marks the diphone voice says.
TEST(PunctuationLevels, MarksSaidAtEachLevel) {
  const std::string paragraph = "Bom dia, Sr. Silva. Tudo bem? Sim: tudo (quase) certo; obrigado! Até logo.";
  static const std::regex mark(R"(clip _(33|40|41|44|46|58|59|63)\.wav)");
  const int want[3] = {0, 5, 9};  // none; , : ( ) ;  and also . ? ! .
  for (int level = 0; level <= 2; ++level) {
    testsupport::RunOptions o;
    o.program = "garnel";
    o.args = {"say", "--headless", "--trace", "{trace}", "-p", std::to_string(level), paragraph};
    testsupport::Run run = testsupport::RunProgram(o);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    int marks = 0, pauses = 0;
    for (const std::string& line : run.trace) {
      marks += std::regex_match(line, mark);
      pauses += line.rfind("pause ", 0) == 0;
    }
    std::printf("nível %d: %d sinais ditos, %d pausas\n", level, marks, pauses);
    EXPECT_EQ(marks, want[level]) << "level " << level;
    // A mark not said still gives its pause (more of them: ! and ? pause
    // when they are not said).
    EXPECT_GE(pauses, 7) << "level " << level;
  }
  // With no marks said, a decimal comma and the points of an address are
  // still read: they are no punctuation.
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--headless", "--trace", "{trace}", "-p", "0", "Subiu 4,5 em site.com."};
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(testsupport::Only(run.trace, {"clip"}), (std::vector<std::string>{"clip _44.wav", "clip _46.wav"}));
}

}  // namespace
