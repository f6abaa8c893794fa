// The real Brazilian Portuguese rules and respellings on ordinary words.
#include <gtest/gtest.h>

#include <string>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "support/run.h"

namespace {

const std::string kData = GARNEL_SOURCE_DATA;

class TranslatorRealRules : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gntradutor::LoadLetterRules(kData + "/regras.rgr"));
    ASSERT_TRUE(gntradutor::LoadWordExceptions(kData + "/portug.exc"));
  }
  void TearDown() override { gntradutor::FreeLetterRules(); }
};

struct Row {
  const char* text;  // UTF-8
  const char* phonemes;
};

// How each is said in Brazil, in the alphabet of the rules: a blank starts
// a syllable; e o open, e^ o^ closed, ~ nasal; rr strong r, x as in chave,
// ly as lh, tch dj before an i sound; upper case marks the stress.
const Row kWords[] = {
    // c, ç, ch
    {"casa", "[ k/A/ z/a]"},
    {"cidade", "[ s/i/ d/A/ dj/i]"},
    {"açúcar", "[a/ s/U/ k/a/rr]"},
    {"moça", "[ m/O^/ s/a]"},
    {"chave", "[ x/A/ v/i]"},
    {"cachorro", "[ k/a/ x/O^/ rr/u]"},
    {"coração", "[ k/o^/ r/a/ s/A~w]"},
    // g, gu, j
    {"gato", "[ g/A/ t/u]"},
    {"gelo", "[ j/E^/ l/u]"},
    {"girafa", "[ j/i/ r/A/ f/a]"},
    {"guerra", "[ g/E/ rr/a]"},
    {"guitarra", "[ g/i/ t/A/ rr/a]"},
    {"igual", "[i/ gw/A/w]"},
    {"água", "[A/ gw/a]"},
    {"d'água", "[ d/A/ gw/a]"},
    {"jeito", "[ j/E^/y/ t/u]"},
    // qu
    {"quando", "[ kw/A~/ d/u]"},
    {"quatro", "[ kw/A/ t/r/u]"},
    {"queijo", "[ k/E^/y/ j/u]"},
    {"quilo", "[ k/I/ l/u]"},
    {"cinquenta", "[ s/i~/ kw/E~/ t/a]"},
    // r and rr
    {"rato", "[ rr/A/ t/u]"},
    {"carro", "[ k/A/ rr/u]"},
    {"caro", "[ k/A/ r/u]"},
    {"mar", "[ m/a/rr]"},
    {"porta", "[ p/O/rr/ t/a]"},
    {"honra", "[/O~/ rr/a]"},
    {"Israel", "[i/s/ rr/a /E/w]"},
    {"criança", "[ k/r/i /A~/ s/a]"},
    // s, ss, z, x
    {"sapo", "[ s/A/ p/u]"},
    {"passo", "[ p/A/ s/u]"},
    {"casas", "[ k/A/ z/a/s]"},
    {"nascer", "[ n/a/ s/E^/rr]"},
    {"fazer", "[ f/a/ z/E^/rr]"},
    {"luz", "[ l/u/s]"},
    {"xícara", "[ x/I/ k/a/ r/a]"},
    {"caixa", "[ k/A/y/ x/a]"},
    {"enxame", "[e~/ x/A/ m/i]"},
    {"exame", "[e^/ z/A/ m/i]"},
    {"táxi", "[ t/A/ ks/i]"},
    {"próximo", "[ p/r/O/ s/i/ m/u]"},
    {"texto", "[ t/E^/s/ t/u]"},
    {"exceção", "[e^// s/e^/ s/A~w]"},
    // lh, nh
    {"filho", "[ f/I/ ly/u]"},
    {"trabalho", "[ t/r/a/ b/A/ ly/u]"},
    {"banho", "[ b/A/ nh/u]"},
    {"vizinho", "[ v/i/ z/I/ nh/u]"},
    // m and n after a vowel
    {"tempo", "[ t/E~/ p/u]"},
    {"campo", "[ k/A~/ p/u]"},
    {"mundo", "[ m/U~/ d/u]"},
    {"um", "[u~]"},
    {"bom dia", "[ b/o~][ dj/I /a]"},
    {"sim", "[ s/i~]"},
    {"falam", "[ f/A/ l/a~w]"},
    {"também", "[ t/a~/ b/E~y]"},
    {"homens", "[/O/ m/e~y/s]"},
    {"irmã", "[i/rr/ m/A~]"},
    {"mão", "[ m/A~w]"},
    {"pães", "[ p/A~y/s]"},
    {"limões", "[ l/i/ m/O~y/s]"},
    {"muito obrigado", "[ m/U~/y/ t/u][o^/ b/r/i/ g/A/ d/u]"},
    {"muitas", "[ m/U~/y/ t/a/s]"},
    {"não", "[ n/A~w]"},
    // l at the end of a syllable
    {"Brasil", "[ b/r/a/ z/I/w]"},
    {"papel", "[ p/a/ p/E/w]"},
    {"sol", "[ s/O/w]"},
    {"azul", "[a/ z/U/w]"},
    {"útil", "[U/ tch/i/w]"},
    // t and d before an i sound, final e and o
    {"tia", "[ tch/I /a]"},
    {"noite", "[ n/O^/y/ tch/i]"},
    {"verde", "[ v/E^/rr/ dj/i]"},
    {"gente", "[ j/E~/ tch/i]"},
    {"ritmo", "[ rr/I/ tchi/ m/u]"},
    {"advogado", "[a/ dji/ v/o^/ g/A/ d/u]"},
    {"psicologia", "[ pi/ s/i/ k/o^/ l/o^/ j/I /a]"},
    {"tudo bem", "[ t/U/ d/u][ b/e~y]"},
    // open and closed e and o
    {"café", "[ k/a/ f/E]"},
    {"você", "[ v/o^/ s/E^]"},
    {"avó", "[a/ v/O]"},
    {"avô", "[a/ v/O^]"},
    {"três", "[ t/r/E^/s]"},
    {"céu", "[ s/E/w]"},
    {"meu", "[ m/E^/w]"},
    {"ela", "[E/ l/a]"},
    {"ele", "[E^/ l/i]"},
    {"até logo", "[a/ t/E][ l/O/ g/u]"},
    {"escola", "[i/s/ k/O/ l/a]"},
    {"voz", "[ v/O/s]"},
    {"vozes", "[ v/O/ z/i/s]"},
    {"forma", "[ f/O/rr/ m/a]"},
    {"costas", "[ k/O/s/ t/a/s]"},
    {"melhor", "[ m/e^/ ly/O/rr]"},
    {"pior", "[ p/i /O/rr]"},
    {"teto", "[ t/E/ t/u]"},
    {"seta", "[ s/E/ t/a]"},
    {"tecla", "[ t/E/ k/l/a]"},
    {"caderno", "[ k/a/ d/E/rr/ n/u]"},
    {"floresta", "[ f/l/o^/ r/E/s/ t/a]"},
    {"bicicleta", "[ b/i/ s/i/ k/l/E/ t/a]"},
    {"exceto", "[e^// s/E/ t/u]"},
    {"extra", "[E^/s/ t/r/a]"},
    {"Enter não altera", "[E~/ t/e^/rr][ n/A~w][a/w/ t/E/ r/a]"},
    {"Ok", "[O/ k/E^/y]"},
    {"resposta", "[ rr/e^/s/ p/O/s/ t/a]"},
    {"chefe", "[ x/E/ f/i]"},
    {"colega", "[ k/o^/ l/E/ g/a]"},
    {"regras", "[ rr/E/ g/r/a/s]"},
    {"testes", "[ t/E/s/ tch/i/s]"},
    {"esporte", "[i/s/ p/O/rr/ tch/i]"},
    {"voto", "[ v/O/ t/u]"},
    {"projetos", "[ p/r/o^/ j/E/ t/u/s]"},
    {"direto", "[ dj/i/ r/E/ t/u]"},
    {"sucesso", "[ s/u/ s/E/ s/u]"},
    {"processo", "[ p/r/o^/ s/E/ s/u]"},
    {"ideia", "[i/ d/E/ y/a]"},
    {"bairro", "[ b/A/y// rr/u]"},
    {"tabela", "[ t/a/ b/E/ l/a]"},
    {"aberta", "[a/ b/E/rr/ t/a]"},
    {"cegos", "[ s/E/ g/u/s]"},
    {"alegre", "[a/ l/E/ g/r/i]"},
    {"começam", "[ k/o^/ m/E/ s/a~w]"},
    {"espera", "[i/s/ p/E/ r/a]"},
    {"joga", "[ j/O/ g/a]"},
    {"devem", "[ d/E/ v/e~y]"},
    {"conhece", "[ k/o^/ nh/E/ s/i]"},
    {"querem", "[ k/E/ r/e~y]"},
    // the stress of -qui, -gui, -quai, -guai, -quei, -guou
    {"aqui", "[a/ k/I]"},
    {"quis", "[ k/I/s]"},
    {"consegui", "[ k/o~/ s/e^/ g/I]"},
    {"quais", "[ kw/A/y/s]"},
    {"iguais", "[i/ gw/A/y/s]"},
    {"Uruguai", "[u/ r/u/ gw/A/y]"},
    {"averiguei", "[a/ v/e^/ r/i/ g/E^/y]"},
    {"averiguou", "[a/ v/e^/ r/i/ gw/O^]"},
    {"aquilo", "[a/ k/I/ l/u]"},
    // diphthongs and vowels apart
    {"dois", "[ d/O^/y/s]"},
    {"pouco", "[ p/O^/ k/u]"},
    {"papéis", "[ p/a/ p/E/y/s]"},
    {"herói", "[/e^/ r/O/y]"},
    {"rua", "[ rr/U /a]"},
    {"saúde", "[ s/a /U/ dj/i]"},
    {"país", "[ p/a /I/s]"},
    {"sair", "[ s/a /I/rr]"},
    {"praia", "[ p/r/A/ y/a]"},
    // h
    {"hoje", "[/O^/ j/i]"},
    {"hotel", "[/o^/ t/E/w]"},
    // a written accent shows the stress
    {"sábia sabiá", "[ s/A/ b/i /a][ s/a/ b/i /A]"},
    {"público", "[ p/U/ b/l/i/ k/u]"},
    {"está fácil", "[i/s/ t/A][ f/A/ s/i/w]"},
    {"órfão órgãos", "[O/rr/ f/a~w][O/rr/ g/a~/s]"},
    // the u of -que, -gue is silent: the stress stays one syllable back
    {"parque ataque clique", "[ p/A/rr/ k/i][a/ t/A/ k/i][ k/l/I/ k/i]"},
    {"ceguem parques", "[ s/E^/ g/e~y][ p/A/rr/ k/i/s]"},
    {"porque", "[ p/o^/rr/ k/E^]"},
    // open e and o the spelling does not show
    {"famosa famosos", "[ f/a/ m/O/ z/a][ f/a/ m/O/ z/u/s]"},
    {"famoso esposa", "[ f/a/ m/O^/ z/u][i/s/ p/O^/ z/a]"},
    {"tecle efe golpe", "[ t/E/ k/l/i][E/ f/i][ g/O/w/ p/i]"},
    {"norma biblioteca interessa", "[ n/O/rr/ m/a][ b/i/ b/l/i /o^/ t/E/ k/a][i~/ t/e^/ r/E/ s/a]"},
    // x
    {"hexágono máximo", "[/e^/ z/A/ g/o^/ n/u][ m/A/ s/i/ m/u]"},
    {"axioma inexistente", "[a/ ks/i /O^/ m/a][i/ n/e^/ z/i/s/ t/E~/ tch/i]"},
    {"bióxido boxe aproximar", "[ b/i /O/ ks/i/ d/u][ b/O/ ks/i][a/ p/r/o^/ s/i/ m/A/rr]"},
    // the u after q and g that is said, with and without the diaeresis
    {"lingüística linguística", "[ l/i~/ gw/I/s/ tch/i/ k/a][ l/i~/ gw/I/s/ tch/i/ k/a]"},
    {"seqüestro sequestro", "[ s/e^/ kw/E^/s/ t/r/u][ s/e^/ kw/E^/s/ t/r/u]"},
    {"tranquilo", "[ t/r/a~/ kw/I/ l/u]"},
    // acronyms and loanwords
    {"ONU USB", "[O/ n/u][u/ /E/ s/i/ b/E^]"},
    {"PDF", "[ /_p][ /_d][ /_f]"},
    {"mail mouse site", "[ m/E^/y/w][ m/A/w/ z/i][ s/A/y/ tch/i]"},
    // spelled and punctuated
    {"CPF", "[ /_c][ /_p][ /_f]"},
    {"sim, não.", "[ s/i~][ /_,][ n/A~w][ /_.]"},
};

TEST_F(TranslatorRealRules, OrdinaryWordsSayWhatBraziliansSay) {
  for (const Row& r : kWords) {
    EXPECT_EQ(gntradutor::TranslateText(platform::Utf8ToCp1252(r.text)), r.phonemes) << r.text;
  }
}

// The command prints the same phoneme text, reading the files from a folder.
TEST(TranslateTool, PrintsThePhonemeText) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"translate", "--rules", kData, "Bom", "dia,", "você"};
  o.timeout_s = 30;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.stdout_text, "[ b/o~][ dj/I /a][ /_,][ v/o^/ s/E^]\n");
}

TEST(TranslateTool, SaysWhichFileItCannotRead) {
  testsupport::RunOptions o;
  o.program = "garnel";
  std::string empty = testsupport::TempDir("norules");
  o.args = {"translate", "--rules", empty, "casa"};
  o.timeout_s = 30;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.stdout_text, "");
  EXPECT_NE(run.stderr_text.find("regras.rgr"), std::string::npos) << run.stderr_text;

  testsupport::WriteFile(empty + "/regras.rgr", "(A)=a\n");
  run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.stderr_text.find("portug.exc"), std::string::npos) << run.stderr_text;
}

// Without --rules the files come from the diphone directory of GARNEL.INI.
TEST(TranslateTool, ReadsTheDiphoneDirectoryOfTheConfiguration) {
  std::string dir = testsupport::TempDir("difones");
  testsupport::WriteFile(dir + "/regras.rgr", "(A)=ah\n(B)= b\n");
  testsupport::WriteFile(dir + "/portug.exc", "");
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"translate", "aba"};
  o.ini = "[TRADUTOR]\nDIRDIFONES=" + dir + "\n";
  o.timeout_s = 30;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(run.stdout_text, "[Ah/ b/ah]\n");
}

}  // namespace
