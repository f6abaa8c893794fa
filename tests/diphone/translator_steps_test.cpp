// The translator's steps with small rules and respellings made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "support/run.h"

namespace {

using gntradutor::Word;

// Each stage of the translator is checked with small tables: folding of accented letters,
// splitting into words, stress, spelling, letter rules and respellings, and then several of them
// together through TranslateText. The loaded rules and respellings are shared by the whole process
// and each load replaces them, so a test must load its own before calling anything that depends on
// them. Readable text passes through Cp to reach the translator in code page 1252, while escapes
// such as \x82 are raw bytes given as they stand.
std::string Cp(const std::string& utf8) { return platform::Utf8ToCp1252(utf8); }

// Loads rules (and respellings) written by the test.
void Load(const std::string& rules, const std::string& exceptions = "") {
  // PatternSymbols loads once per row, so the counter gives every call a directory of its own:
  // rules0, rules1 and so on.
  static int n = 0;
  std::string dir = testsupport::TempDir("rules" + std::to_string(n++));
  testsupport::WriteFile(dir + "/regras.rgr", rules);
  testsupport::WriteFile(dir + "/portug.exc", exceptions);
  // Rules must come first, because loading them empties the respellings. The ASSERT macros also
  // require this helper to return void.
  ASSERT_TRUE(gntradutor::LoadLetterRules(dir + "/regras.rgr"));
  ASSERT_TRUE(gntradutor::LoadWordExceptions(dir + "/portug.exc"));
}

// ReadNextWord advances pos itself and answers false at the end. One Word is reused for all calls,
// so each result is copied into the list before the next call overwrites it.
std::vector<Word> Words(const std::string& normalised) {
  std::vector<Word> out;
  size_t pos = 0;
  Word w;
  while (gntradutor::ReadNextWord(normalised, &pos, &w)) out.push_back(w);
  return out;
}

TEST(TranslatorFolding, AccentedLettersBecomeLetterAndMark) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {Cp("Á"), "a'"},
      {Cp("ç"), "ss"},
      {Cp("Ç"), "ss"},
      {Cp("ñ"), "nh"},
      {Cp("ß"), " \x01 "},
      {"a\tb", "a \x01 b"},
      {Cp("ÃO"), "a~O"},
      {Cp("você"), "voce^"},
      {Cp("àé"), "a`e'"},
      {Cp("ü"), "u"},
      {"\x81", "u\""},
      {Cp("Æ"), "ae"},
      {Cp("Ø"), "0"},
      {Cp("§ª"), "\xa7 \x01 "},                 // 170 (ª) has no entry
      {std::string("\x82\x87\xa4"), "e'ssnh"},  // DOS code page bytes
      {std::string("\xab\xbb"), "\xaa\xba"},
      {"x\x7fy", "x\x7fy"},  // 127 is copied and is no letter
      {"x\x7f"
       "ya",
       "x\x7f"
       "ia"},
  };
  // Folding lowers an accented capital but leaves plain letters alone, so ÃO gives a~O. Byte 127
  // is no letter: the y after it stays when nothing follows, but in the last row it touches an a
  // and becomes i.
  for (const Row& r : rows) EXPECT_EQ(gntradutor::NormaliseLetters(r.in), r.out) << r.in;
}

TEST(TranslatorFolding, WAndYNextToLettersAndApostropheAfterD) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"Walter", "ualter"},
      {"W", "W"},
      {"um W so", "um W so"},
      {"Y", "i"},
      {"a Y b", "a i b"},
      {"Y.", "Y."},
      {"yes", "ies"},
      {"pay", "pai"},
      {Cp("d'água"), "da'gua"},
      {"D'Avila", "DAvila"},
      {"'d", "'d"},
      {"n'agua", "n'agua"},
  };
  // A w turns into u only beside a letter, while a y standing alone between blanks still becomes
  // i, though not before a full stop. In d'água the apostrophe after d disappears, and the one
  // left in da'gua is the accent of the á.
  for (const Row& r : rows) EXPECT_EQ(gntradutor::NormaliseLetters(r.in), r.out) << r.in;
}

TEST(TranslatorWords, WordsAreLetterRunsWithMarks) {
  std::vector<Word> w = Words(gntradutor::NormaliseLetters(Cp("  d'água É,ok 7 \x01")));
  // Blanks separate words and are dropped, while the comma, the digit and the control character
  // each form a word by themselves. The vowels of da'gua are a, u and a, hence 3.
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0].text, "da'gua");
  EXPECT_TRUE(w[0].accent);
  EXPECT_EQ(w[0].vowels, 3);
  EXPECT_EQ(w[1].text, "e'");
  EXPECT_TRUE(w[1].accent);
  EXPECT_EQ(w[2].text, ",");
  EXPECT_EQ(w[3].text, "ok");
  EXPECT_FALSE(w[3].accent);
  EXPECT_EQ(w[4].text, "7");
  EXPECT_EQ(w[5].text, "\x01");

  // The diaeresis is no stress mark.
  w =
      Words(gntradutor::NormaliseLetters("ling\x81"
                                         "i\x87"
                                         "a"));
  // Byte 0x81 folds to u and a diaeresis and 0x87 to ss, and neither breaks the run of letters.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].text, "lingu\"issa");
  EXPECT_FALSE(w[0].accent);

  // A mark cannot start a word; words never overflow the buffer.
  w = Words("'a " + std::string(300, 'b') + "a x");
  // The four words are the apostrophe, the a, the long run and the x. The run of 301 letters is
  // cut at kWordMax and its remainder is discarded, since otherwise it would show up as a fifth
  // word.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].text, "'");
  EXPECT_EQ(w[2].text.size(), gntradutor::kWordMax);
  EXPECT_EQ(w[3].text, "x");
  EXPECT_TRUE(Words("").empty());
  EXPECT_TRUE(Words("    ").empty());
}

TEST(TranslatorStress, MarksTheStressedVowel) {
  struct Row {
    const char* word;
    const char* marked;
  } rows[] = {
      {"casa", "cAsa"},     {"amor", "amOr"},   {"falam", "fAlam"}, {"jovens", "jOvens"},   {"tatu", "tatU"},
      {"rainha", "raInha"}, {"saia", "sAia"},   {"ele", "Ele"},     {"sol", "sOl"},         {"mar", "mar"},
      {"bom", "bom"},       {"batom", "batOm"}, {"lapis", "lapIs"}, {"ainda", "aInda"},     {"moinho", "moInho"},
      {"bairro", "baIrro"}, {"guia", "guIa"},   {"agua", "agUa"},   {"uruguai", "uruguAi"}, {"aqui", "aquI"},
      {"ruina", "rUina"},   {"feliz", "felIz"}, {"xerox", "xerOx"}, {"brb", "brb"},         {"hifen", "hifEn"},
      {"mil", "mIl"},
  };
  // The stress is written by putting one vowel in upper case. Final a, e, am and ens send it back
  // to an earlier vowel, as in fAlam and jOvens, while final i, u, l and z keep it on the last
  // one. Mar and bom stay unmarked, and brb has no vowel to mark.
  for (const Row& r : rows) {
    std::vector<Word> w = Words(r.word);
    // An assertion rather than an expectation, because the next lines index the first word.
    ASSERT_EQ(w.size(), 1u);
    gntradutor::MarkStress(&w[0]);
    EXPECT_EQ(w[0].text, r.marked) << r.word;
  }
  // The spelling shows the stress: nothing changes.
  std::vector<Word> w = Words("cafe' voce^");
  // These words are already in folded form, letter and mark, because Words does not fold.
  // ReadNextWord records the accent that MarkStress then respects.
  for (Word& x : w) gntradutor::MarkStress(&x);
  EXPECT_EQ(w[0].text, "cafe'");
  EXPECT_EQ(w[1].text, "voce^");
}

TEST(TranslatorSpelling, ConsonantsAndPausesAreSpelled) {
  struct Row {
    const char* word;
    bool spell;
  } rows[] = {{"brb", true},
              {".", true},
              {",", true},
              {"w", true},
              {"\x01", true},
              {"\x01"
               "a",
               true},
              {"ba", false},
              {"7", false},
              {"-", false},
              {"'", false}};
  // Words without a vowel are spelled, but a digit, a hyphen or an apostrophe is left to the
  // rules. A leading \x01 forces spelling even with a vowel after it; that literal is in two
  // pieces because a is a hexadecimal digit and would otherwise join the escape.
  for (const Row& r : rows) EXPECT_EQ(gntradutor::IsSpellWord(r.word), r.spell) << r.word;
  EXPECT_EQ(gntradutor::SpellWord("brb"), "[ /_b][ /_r][ /_b]");

  // With rules for A and 7 only, the results for brb and the full stop must come from spelling,
  // while 7 shows a digit going through its rule.
  Load("(A)=a\n(7)=sete\n");
  EXPECT_EQ(gntradutor::TranslateText("brb"), "[ /_b][ /_r][ /_b]");
  EXPECT_EQ(gntradutor::TranslateText("."), "[ /_.]");
  EXPECT_EQ(gntradutor::TranslateText("7"), "[sete]");
  // Folding leaves a lone W in upper case, yet its spelled form is lower case.
  EXPECT_EQ(gntradutor::TranslateText("W"), "[ /_w]");
  EXPECT_EQ(gntradutor::TranslateText(Cp("ß")), "[ /_\x01]");
  // The tab folds to \x01 with a blank on each side. The blanks only separate, so three groups
  // come out with nothing between them.
  EXPECT_EQ(gntradutor::TranslateText("a\ta"), "[a][ /_\x01][a]");
  EXPECT_EQ(gntradutor::TranslateText(""), "");
  EXPECT_EQ(gntradutor::TranslateText("   "), "");
}

TEST(TranslatorRules, OutputsJoinedPerWordAndDefaultsSpelled) {
  Load("(C)=x1\n(E)=e^\n(D)=\n");
  // Letters without a rule fall back to their spelled form in upper case, and the outputs of one
  // word are joined by a slash inside a single pair of brackets.
  EXPECT_EQ(gntradutor::TranslateText("ab"), "[ /_A/ /_B]");
  // The only e here carries no stress, so its output stays e^ in lower case.
  EXPECT_EQ(gntradutor::TranslateText("cqce"), "[x1/ /_Q/x1/e^]");
  // A stressed vowel's output gets its first vowel upper-cased.
  EXPECT_EQ(gntradutor::ApplyLetterRules("sE"), "[ /_S/E^]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("Ec"), "[E^/x1]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("E"), "[E^]");
  Load("(E)=k\n(A)=xya\n");
  // An output without a vowel has nothing to raise and is left as it is. In xya below, y does not
  // count as a vowel, so the a is raised.
  EXPECT_EQ(gntradutor::ApplyLetterRules("E"), "[k]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("A"), "[xyA]");
  // Words follow one another with nothing between them.
  EXPECT_EQ(gntradutor::TranslateText("a e, a"), "[xya][k][ /_,][xya]");
}

TEST(TranslatorRules, FileFormat) {
  // Widths 5/5/5/11; "|" ends the output; blanks count; bad centres skipped.
  Load(
      "; a note without a parenthesis\n"
      "\n"
      "()=never\n"
      "(a)=lower centre\n"
      "(~)=tilde centre\n"
      "(\x01)=control centre\n"
      "ABCDEFG(X)=left cut to ABCDE\n"
      "(B)=b|note\n"
      "(C)= c |\n"
      "(D)=0123456789ABCDEF\n"
      "(E)\r\n"
      "(F\n"
      "(G)H=\n"
      "(G)=g\n"
      "(KLMNOPQ)=centre cut\n"
      "(I) =i before blank\n");
  // Ten lines count, from the one with X to the last. The note, the blank line, the empty centre
  // and the three centres that do not start with a capital letter add nothing.
  EXPECT_EQ(gntradutor::RuleCount(), 10u);
  // The a has no rule; b loses its note; c keeps the blanks on both sides; d is cut to its first
  // 11 characters.
  EXPECT_EQ(gntradutor::ApplyLetterRules("abcd"), "[ /_A/b/ c /0123456789A]");
  // "(E)" and "(F": the rule applies with an empty output.
  EXPECT_EQ(gntradutor::ApplyLetterRules("ef"), "[/]");
  // In gh the first G rule matches its right context H and gives an empty output, which still
  // takes its place before the slash. The H was only looked at, so it is translated next. A lone g
  // fails that context and falls to the second rule.
  EXPECT_EQ(gntradutor::ApplyLetterRules("gh"), "[/ /_H]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("g"), "[g]");
  // Centre KLMNO (cut) consumes five letters; the sixth has no rule.
  EXPECT_EQ(gntradutor::ApplyLetterRules("klmnop"), "[centre cut/ /_P]");
  // The left context keeps "ABCDE": that is what stands before the X.
  EXPECT_EQ(gntradutor::ApplyLetterRules("abcdex"), "[ /_A/b/ c /0123456789A//left cut to]");
  // The blank between the parenthesis and the equals sign belongs to the right context, so an i at
  // the end of the word does not match.
  EXPECT_EQ(gntradutor::ApplyLetterRules("i"), "[ /_I]");

  // Freeing the rules leaves the translator usable: letters are simply spelled.
  gntradutor::FreeLetterRules();
  EXPECT_EQ(gntradutor::RuleCount(), 0u);
  EXPECT_EQ(gntradutor::ApplyLetterRules("b"), "[ /_B]");
}

TEST(TranslatorRules, MissingFilesAnswerFalse) {
  std::string dir = testsupport::TempDir("missing");
  EXPECT_FALSE(gntradutor::LoadLetterRules(dir + "/regras.rgr"));
  EXPECT_FALSE(gntradutor::LoadWordExceptions(dir + "/portug.exc"));
  Load("(A)=a\n", "casa=caza\n");
  EXPECT_EQ(gntradutor::ExceptionCount(), 1u);
  // A failed load still discards the pairs held before, so the count drops from 1 to 0 instead of
  // keeping the old table.
  EXPECT_FALSE(gntradutor::LoadWordExceptions(dir + "/portug.exc"));
  EXPECT_EQ(gntradutor::ExceptionCount(), 0u);
  // Loading the rules empties the respellings.
  Load("(A)=a\n", "casa=caza\n");
  testsupport::WriteFile(dir + "/r.rgr", "(A)=a\n");
  ASSERT_TRUE(gntradutor::LoadLetterRules(dir + "/r.rgr"));
  EXPECT_EQ(gntradutor::ExceptionCount(), 0u);
  // A word that is not in the table comes back unchanged.
  EXPECT_EQ(gntradutor::LookupException("casa"), "casa");
}

// Each pattern symbol, in the left and the right context, both ways.
TEST(TranslatorRules, PatternSymbols) {
  // Contexts are read outward from the X. For B# on baex, the # takes e and a together and B then
  // meets b; on caex it meets c and fails. Some symbols only test the next character without
  // consuming it: in *T on xt, both * and T look at the same t. The doubled backslash in the
  // source is a single one in the rule.
  struct Row {
    const char* rule;  // a rule for X
    const char* word;
    bool match;
  } rows[] = {
      {"#(X)=+", "ax", true},
      {"#(X)=+", "a'x", true},
      {"#(X)=+", "bx", false},
      {"#(X)=+", "x", false},
      {"B#(X)=+", "baex", true},
      {"B#(X)=+", "caex", false},
      {"%#(X)=+", "aex", true},
      {"(X)#=+", "xa", true},
      {"(X)#=+", "x", false},
      {"(X)#B=+", "xaeb", true},
      {"(X)#%=+", "xae", true},
      {"(X)#%=+", "xaeb", false},
      {"%(X)=+", "x", true},
      {"%(X)=+", "ax", false},
      {"(X)%=+", "ax", true},
      {"(X)%=+", "xa", false},
      {"](X)=+", "ax", true},
      {"](X)=+", "ox", true},
      {"](X)=+", "ex", false},
      {"](X)=+", "a~x", true},
      {"B](X)=+", "ba'x", true},
      {"_(X)=+", "x", true},
      {"_(X)=+", "ex", true},
      {"_(X)=+", "e^x", true},
      {"_(X)=+", "bx", false},
      {"%_(X)=+", "x", true},
      {"|(X)=+", "nx", true},
      {"|(X)=+", "rx", true},
      {"|(X)=+", "sx", true},
      {"|(X)=+", "tx", false},
      {"(X)&=+", "xl", true},
      {"(X)&=+", "xz", true},
      {"(X)&=+", "xt", false},
      {"(X)&%=+", "xm", true},
      {"(X)*=+", "xt", true},
      {"(X)*=+", "xr", false},
      {"(X)*=+", "xl", false},
      {"(X)*=+", "x", false},
      {"(X)*T=+", "xt", true},
      {"(X)+=+", "xe", true},
      {"(X)+=+", "xi", true},
      {"(X)+=+", "xa", false},
      {"(X)+%=+", "xe'", true},
      {"(X)+%=+", "xe", true},
      {"(X)+A=+", "xia", true},
      {"(X)[=+", "x", true},
      {"(X)[=+", "xt", true},
      {"(X)[=+", "xh", false},
      {"(X)[=+", "xa", false},
      {"(X)[T=+", "xt", true},
      {"(X)\\A=+", "xsa", true},
      {"(X)\\A=+", "xa", true},
      {"(X)\\A=+", "xta", false},
      // Symbols that are plain characters on the other side.
      {"(X)]=+", "x]", true},
      {"(X)_=+", "x_", true},
      {"(X)|=+", "x|", true},
      {"&(X)=+", "&x", true},
      {"*(X)=+", "*x", true},
      {"+(X)=+", "+x", true},
      {"[(X)=+", "[x", true},
      {"\\(X)=+", "\\x", true},
      {"&(X)=+", "lx", false},
      // Letters match either case; marks match themselves.
      {"A(X)E=+", "AxE", true},
      {"'(X)=+", "'x", true},
      {"(X)^=+", "x^", true},
      // Several characters: the left context is read from its end.
      {"AB(X)CD=+", "abxcd", true},
      {"AB(X)CD=+", "baxcd", false},
      {"AB(X)CD=+", "abxdc", false},
  };
  for (const Row& r : rows) {
    // Each load replaces the last, so exactly one rule is in force per row, and the other letters
    // come out spelled.
    Load(std::string(r.rule) + "\n");
    std::string out = gntradutor::ApplyLetterRules(r.word);
    // The rule's output is a bare plus sign, and finding it in the result counts as a match.
    bool matched = out.find('+') != std::string::npos;
    EXPECT_EQ(matched, r.match) << r.rule << " on " << r.word << " gives " << out;
  }
  // Lower-case letters of the classes match lower case only.
  Load("|(X)=+\n(X)&=+\n");
  // Both rules are for X and neither fires: the capital N is outside the left class and the
  // capital L outside the right one, so every letter is spelled.
  EXPECT_EQ(gntradutor::ApplyLetterRules("NX"), "[ /_N/ /_X]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("xL"), "[ /_X/ /_L]");
}

TEST(TranslatorRules, FirstMatchingRuleOfTheChainWinsAndConsumesItsCentre) {
  // The order of these lines matters: CH has to stand before the rules for C alone, and the C rule
  // with a context before the one without, which would match every c.
  Load(
      "(CH)=x\n"
      "(C)+=s\n"
      "(C)=k\n"
      "(E)=e\n"
      "(I)=i\n"
      "(H)=\n");
  // The centre CH consumes both letters. Had the h been translated separately, its empty output
  // would have left a double slash before the e.
  EXPECT_EQ(gntradutor::ApplyLetterRules("che"), "[x/e]");
  // The CH rule fails on ci, then the next one sees the i on its right. Only the c is consumed, so
  // the i still gets its own output.
  EXPECT_EQ(gntradutor::ApplyLetterRules("ci"), "[s/i]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("cc"), "[k/k]");
  EXPECT_EQ(gntradutor::ApplyLetterRules("ch"), "[x]");
}

TEST(TranslatorExceptions, SuffixesAndTableLimits) {
  Load("", "casa=caza\nhomem=omem\nzeta=zEta|a note\nsem igual\nvoce^=vosse^\n");
  struct Row {
    const char* word;
    const char* out;
  } rows[] = {
      {"casa", "caza"},     {"casas", "cazas"}, {"casam", "cazam"},  {"casass", "cazass"},  {"homem", "omem"},
      {"homens", "homens"}, {"zetas", "zEtas"}, {"voce^", "vosse^"}, {"voce^s", "vosse^s"}, {"sem igual", "sem igual"},
      {"sem igual|", ""},   {"ss", "ss"},       {"s", "s"},          {"cas", "cas"},
  };
  // A final s or m is taken off, the rest is looked up and the ending is put back: casas becomes
  // casa, then caza, then cazas. Homens stays as it is because homen is not in the table. Zetas
  // shows that the note after the bar is not part of the respelling.
  for (const Row& r : rows) EXPECT_EQ(gntradutor::LookupException(r.word), r.out) << r.word;
}

TEST(TranslatorExceptions, RespellingReplacesTheWordBeforeStressAndRules) {
  Load("(A)=a\n(Z)=z\n(C)=k\n(S)=s\n(E)=e\n(M)=m\n(U)=u\n(N)=n\n", "casa=caza\nzumen=zume'n\n");
  // The z shows that the respelling came before the rules, and the capital A that stress was
  // marked on the respelled word.
  EXPECT_EQ(gntradutor::TranslateText("casas"), "[k/A/z/a/s]");
  EXPECT_EQ(gntradutor::TranslateText("casam"), "[k/A/z/a/m]");
  EXPECT_EQ(gntradutor::TranslateText("Casa"), "[k/A/z/a]");
  // The respelling's mark does not count as the word's accent: stress is marked.
  EXPECT_EQ(gntradutor::TranslateText("zumen"), "[z/u/m/E/ /_'/n]");
}

TEST(TranslatorExceptions, LongLinesAndManyPairs) {
  std::string dir = testsupport::TempDir("many");
  std::string text;
  // Numbers from 100000 keep all keys the same length. The 15010 lines go past the limit by ten,
  // and casa comes after them all.
  for (int i = 0; i < 15010; ++i) text += "w" + std::to_string(100000 + i) + "=r\n";
  text += "casa=caza\n";
  // An empty rules file is a successful load with no rules.
  testsupport::WriteFile(dir + "/rules.rgr", "");
  testsupport::WriteFile(dir + "/many.exc", text);
  ASSERT_TRUE(gntradutor::LoadLetterRules(dir + "/rules.rgr"));
  ASSERT_TRUE(gntradutor::LoadWordExceptions(dir + "/many.exc"));
  EXPECT_EQ(gntradutor::ExceptionCount(), gntradutor::kMaxExceptions);
  EXPECT_EQ(gntradutor::LookupException("w100000"), "r");
  // This is the 15000th pair and the last one kept. Pairs beyond the limit are dropped without
  // making the load fail, so w115000 and casa come back unchanged.
  EXPECT_EQ(gntradutor::LookupException("w114999"), "r");
  EXPECT_EQ(gntradutor::LookupException("w115000"), "w115000");
  EXPECT_EQ(gntradutor::LookupException("casa"), "casa");

  // A line longer than 255 keeps its first 255; a respelling never overflows the word.
  std::string long_word(300, 'b');
  testsupport::WriteFile(dir + "/long.exc", "ba=" + long_word + "\n" + long_word + "=x\nnext=ok\n");
  ASSERT_TRUE(gntradutor::LoadWordExceptions(dir + "/long.exc"));
  // Of the 255 characters kept from the line, "ba=" takes 3, which leaves 252 for the respelling.
  EXPECT_EQ(gntradutor::LookupException("ba").size(), 252u);
  // The 252 letters and the suffix ssss come to 256, and the result is held to kWordMax.
  EXPECT_EQ(gntradutor::LookupException("bassss").size(), gntradutor::kWordMax);
  // The excess of a long line is skipped and not read as a line of its own, so the pair after it
  // is still found.
  EXPECT_EQ(gntradutor::LookupException("next"), "ok");
  // The second line is cut before its equals sign is reached, so the x never becomes a respelling
  // of the long word.
  EXPECT_EQ(gntradutor::LookupException(std::string(255, 'b')), std::string(255, 'b'));
}

}  // namespace
