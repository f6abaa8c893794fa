// Question contours measured on the real prosody: the pitch of the last
// stressed syllable against the mean of the phrase's pitch targets. A
// question that opens with a question word falls, whatever its length; a
// yes/no question rises.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "fixture.h"
#include "real_data.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

namespace zornatest {
namespace {

struct Melody {
  int last_stress = 0;  // Hz of the last target at 80% of a phoneme
  double mean = 0;      // of every target
};

Melody Measured(const std::string& utf8) {
  auto tokens = zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(C(utf8))), true);
  Melody m;
  int sum = 0, count = 0;
  for (const std::string& line : zorna::BuildPhonemeLines(zorna::TranscribeTokens(tokens), 1.0, 0.8)) {
    std::istringstream in(line);
    std::string name;
    int duration = 0, position = 0, hz = 0;
    if (line.empty() || line[0] == ';' || !(in >> name >> duration >> position >> hz)) continue;
    sum += hz;
    ++count;
    if (position == 80) m.last_stress = hz;
  }
  m.mean = count ? static_cast<double>(sum) / count : 0;
  return m;
}

TEST(QuestionContours, QuestionWordsFallAndYesNoRises) {
  ASSERT_TRUE(LoadRealData());
  const char* const question_word[] = {
      "Onde fica a farmácia?",
      "Quando você volta para casa?",
      "Quem mandou esta carta ontem à noite?",
      "Por que você não veio à festa?",
      "Cadê o livro que eu deixei aqui?",
  };
  const char* const yes_no[] = {
      "Você vem amanhã?",
      "Ela já chegou em casa?",
      "O ônibus passa por aqui?",
      "Vocês gostaram do filme de ontem?",
      "Posso abrir a janela da sala agora?",
  };
  for (const char* q : question_word) {
    Melody m = Measured(q);
    std::printf("desce %-40s última tônica %3d Hz, média %5.1f Hz\n", q, m.last_stress, m.mean);
    EXPECT_LT(m.last_stress, m.mean) << q;
  }
  for (const char* q : yes_no) {
    Melody m = Measured(q);
    std::printf("sobe  %-40s última tônica %3d Hz, média %5.1f Hz\n", q, m.last_stress, m.mean);
    EXPECT_GT(m.last_stress, m.mean) << q;
  }
}

}  // namespace
}  // namespace zornatest
