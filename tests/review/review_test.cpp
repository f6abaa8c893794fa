// The screen review run in this process on the virtual clock, over screens
// written here with their colours: what it says, where it leaves the
// position and the console cursor, and what it copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/GnCrt.h"
#include "console/video.h"
#include "lineinput/field.h"
#include "platform/clipboard.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "review/gnreview.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "voices/gnsapi.h"

namespace {

// Trace lines that Heard() keeps, told apart by their first word; lines of other kinds do not
// reach the comparisons that use it.
const std::vector<std::string> kHeard = {"say", "clip", "click", "buzz", "engine"};

// Writes the rows from the top, each in the colour given (15 when none).
void FillScreen(const std::vector<std::string>& rows, const std::vector<uint8_t>& attrs = {}) {
  // Set before the clear, so that the blank cells get colour 15 too and not whatever the last test
  // left.
  gncrt::TextAttr() = 15;
  gncrt::ClrScr();
  for (size_t i = 0; i < rows.size(); ++i) {
    gncrt::TextAttr() = i < attrs.size() ? attrs[i] : 15;
    // Each row is placed by itself, so a row of the full 80 columns cannot shift the next one. The
    // cursor ends up after the last row written, which is why tests call GotoXY after filling the
    // screen.
    gncrt::GotoXY(1, static_cast<int32_t>(i) + 1);
    gncrt::WriteText(rows[i]);
  }
  gncrt::TextAttr() = 15;
}

// Reads one screen row back as raw bytes, trailing blanks included, so the result is kColumns long
// however short the text written there was.
std::string Row(int32_t row) {
  std::string s;
  for (int32_t c = 1; c <= gncrt::kColumns; ++c) s += static_cast<char>(gncrt::ScreenChar(c, row));
  return s;
}

// Puts the review position where a command should start.
void PlaceAt(int32_t row, int32_t col) {
  // Queued in the script and not done at once: ScreenReview takes its starting position from the
  // console cursor, so a position set before it starts would be lost. The values are captured by
  // copy because the call runs after this function has returned.
  fieldtest::Call([row, col] {
    gnreview::Review().row = row;
    gnreview::Review().col = col;
    gncrt::GotoXY(col, row);
  });
}

class ReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fieldtest::StartHeadless();
    gncrt::ClearKeys();
    gnreview::ResetReview();
    // With no engine open, speech shows up in the trace as "say" lines; WithVoiceEngine sets this
    // again after this set-up.
    gnwin::Speech().engine_open = false;
    FillScreen({});
    // Comes last, so that lines traced by the set-up are not counted as heard by the test.
    fieldtest::NewTrace();
  }
  void TearDown() override { gnwin::Speech().engine_open = false; }

  // Takes the trace lines gathered since the last NewTrace and starts a new trace, so a test that
  // needs the result twice must keep it in a variable.
  std::vector<std::string> Heard() { return fieldtest::Only(fieldtest::NewTrace(), kHeard); }
};

TEST_F(ReviewTest, StartsAtTheConsoleCursorAndPutsItBack) {
  FillScreen({"primeira linha", "segunda linha"});
  gncrt::GotoXY(7, 2);
  fieldtest::Schedule({"key K ctrl", "key Down", "key Right", "key Esc"});
  gnreview::ScreenReview();
  EXPECT_EQ(gncrt::WhereX(), 7);
  EXPECT_EQ(gncrt::WhereY(), 2);
  std::vector<std::string> heard = Heard();
  // Stops the test before the indexes below: with fewer than two entries, size() - 2 would wrap
  // around.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard[0], "buzz");
  // Ctrl+K says the row and then the column, the reverse of the order GotoXY(7, 2) takes them in.
  EXPECT_EQ(heard[1], "say \"2 7\"");
  // The review opens with one buzz and closes with two; what Down and Right say in between is not
  // compared.
  EXPECT_EQ(heard[heard.size() - 2], "buzz");
  EXPECT_EQ(heard.back(), "buzz");
}

TEST_F(ReviewTest, CtrlCCopiesEveryRowWithItsLineEnd) {
  std::string full;
  for (int i = 0; i < 80; ++i) full += static_cast<char>('a' + i % 26);
  // The fifth row has no colour in the list and gets 15. It fills all 80 columns, so its line end
  // must follow the last letter directly.
  FillScreen({"um", "", "  dois  ", "\xE7\xE3o | \xB3 fim", full}, {15, 15, 0x1E, 0x70});
  gncrt::GotoXY(1, 1);
  fieldtest::Schedule({"key C ctrl", "key Esc"});
  gnreview::ScreenReview();
  std::string want;
  for (int32_t r = 1; r <= 25; ++r) want += Row(r) + "\r\n";
  // 25 rows of 80 characters plus CR and LF make 2050 bytes. This and the next two checks test the
  // expected text itself, since it was read from the screen; row five starts at 4 * 82 = 328.
  ASSERT_EQ(want.size(), 25u * 82u);
  EXPECT_EQ(want.substr(0, 4), "um  ");
  EXPECT_EQ(want.substr(4 * 82, 82), full + "\r\n");
  std::string got;
  bool has_text = false;
  ASSERT_TRUE(platform::Clip().Get(&got, &has_text));
  EXPECT_EQ(got, want);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"buzz", "buzz", "buzz"}));  // no other sound
}

// With a voice engine, a range goes to it a line at a time, blanks
// included, each line followed by the click.
struct EngineCase {
  const char* name;
  int32_t row, col;
  std::vector<std::string> keys;
  std::vector<std::string> texts;  // handed to the engine, in order
};

// Found by googletest through the argument's namespace, so that a failing case is shown by its
// name and not as a dump of bytes.
void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

// The speech-dispatcher voice, on the speech server of headless runs.
class WithVoiceEngine : public ReviewTest, public ::testing::WithParamInterface<EngineCase> {
 protected:
  void SetUp() override {
    // Must run first, because it clears engine_open, which is set again below.
    ReviewTest::SetUp();
    // A fatal failure here leaves engine_open false and keeps the test body from running; TearDown
    // still runs.
    ASSERT_TRUE(gnsapi::EngineOpen(1, 0, 0, 5, "")) << gnsapi::LastFailure();
    gnwin::Speech().engine_open = true;
    gnwin::Speech().engine_type = 5;
  }
  void TearDown() override {
    // Speech is stopped while the engine still exists, and only then are the engines reset.
    gnwin::StopSpeech();
    gnsapi::ResetEngines();
    ReviewTest::TearDown();
  }
};

// Fills with blanks up to n columns. s must not be longer than n, or the unsigned subtraction
// wraps around and the string constructor throws.
std::string Pad(const std::string& s, size_t n = 80) { return s + std::string(n - s.size(), ' '); }

TEST_P(WithVoiceEngine, SpeaksOneTextPerLine) {
  const EngineCase& c = GetParam();
  // The literal is split before "C" because a hex escape takes in every hex digit that follows it.
  FillScreen({"um dois tr\xEAs", "quatro cinco seis sete", "fim: |campo| e mais",
              "| A\xC7\xC3O | 25 \xB0"
              "C"});
  // A field in another colour on the third line: "campo" at columns 7-11.
  for (int32_t col = 7; col <= 11; ++col) gncrt::Console().attrs[2 * 80 + col - 1] = 0x1E;
  gncrt::GotoXY(1, 1);
  PlaceAt(c.row, c.col);
  std::vector<std::string> script = c.keys;
  // The FT case reads 77 + 24 * 80 = 1997 characters, about 119,820 ms, so Esc arrives only after
  // the last line.
  script.push_back("wait 200000");  // the voice takes 60 ms a character: FT about two minutes
  script.push_back("key Esc");
  fieldtest::Schedule(script);
  gnreview::ScreenReview();
  std::vector<std::string> engine = fieldtest::Only(fieldtest::NewTrace(), {"engine"});
  std::vector<std::string> want;
  for (const std::string& t : c.texts) want.push_back("engine " + platform::TraceString(t));
  EXPECT_EQ(engine, want);
}

// The engine is given the screen's text as everyday text is read: 25 °C
// in words, the blanks after it as they are.
std::vector<std::string> RestOfScreen(const std::string& first_line) {
  std::vector<std::string> t = {first_line, Pad("quatro cinco seis sete"), Pad("fim: |campo| e mais"),
                                "| A\xC7\xC3O | 25 graus Celsius" + std::string(66, ' ')};
  for (int r = 5; r <= 25; ++r) t.push_back(Pad(""));
  return t;
}

// From column 4, 80 - 3 = 77 columns remain. IL at column 8 gives columns 1-7, without the
// position, while IC at column 9 gives 7-9, with it. The field after the second bar runs from
// column 13 to the screen edge, 68 columns. " 25 " is columns 9-12, between the bar and the degree
// sign.
const EngineCase kEngineCases[] = {
    {"FtFromTheReviewColumn", 1, 4, {"type ft"}, RestOfScreen(Pad("dois tr\xEAs", 77))},
    {"LineFromItsStart", 2, 8, {"type tl"}, {Pad("quatro cinco seis sete")}},
    {"LineUpToThePosition", 2, 8, {"type il"}, {"quatro "}},
    {"FieldInItsColour", 3, 9, {"type tc"}, {"campo"}},
    {"FieldUpToThePosition", 3, 9, {"type ic"}, {"cam"}},
    {"FieldBetweenBars", 3, 15, {"key F1 ctrl"}, {Pad(" e mais", 68)}},
    // Capitals with accents are letters here, not the frame signs of the
    // DOS screen; the degree sign (176) still bounds a field.
    {"CapitalsWithAccentsStayInTheField", 4, 3, {"type tc"}, {" A\xC7\xC3O "}},
    {"DegreeSignBoundsAField", 4, 11, {"type tc"}, {" 25 "}},
};

INSTANTIATE_TEST_SUITE_P(Ranges, WithVoiceEngine, ::testing::ValuesIn(kEngineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What F5 keeps as the search text, and where it finds it.
struct SearchCase {
  const char* name;
  std::vector<std::string> keys;  // after F5
  std::string text;               // kept for Ctrl+F5
  int32_t row, col;               // the position afterwards (from 1, 1)
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Search : public ReviewTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, KeepsTheTextAndMovesToIt) {
  const SearchCase& c = GetParam();
  FillScreen({"data: 12/05", "", "nome Ana"});
  gncrt::GotoXY(1, 1);
  std::vector<std::string> script = {"key F5"};
  script.insert(script.end(), c.keys.begin(), c.keys.end());
  // Gives the search time to finish before the Esc that leaves the review.
  script.push_back("wait 1000");
  script.push_back("key Esc");
  fieldtest::Schedule(script);
  gnreview::ScreenReview();
  // The review state is still readable after the return and holds the last position reached,
  // unlike the console cursor, which is put back.
  EXPECT_EQ(gnreview::Review().search_text, c.text);
  EXPECT_EQ(gnreview::Review().row, c.row);
  EXPECT_EQ(gnreview::Review().col, c.col);
}

// A text that is not found leaves the position at 1, 1. Ctrl+Alt+Q adds nothing itself; the "/"
// typed after it is the text. "nomx" less its last letter plus "e" gives "nome", found at 3, 1.
// Esc during entry ends only the entry.
const SearchCase kSearches[] = {
    {"FoundOnALaterLine", {"type Ana", "key Enter"}, "Ana", 3, 6},
    {"LetterCaseMatters", {"type ana", "key Enter"}, "ana", 1, 1},
    {"AltGrCharacter", {"key q ctrl+alt", "type /", "key Enter"}, "/", 1, 9},
    {"ArrowIsNotText", {"type 0", "key Up", "type 5", "key Enter"}, "05", 1, 10},
    {"BackspaceTakesTheLastBack", {"type nomx", "key Backspace", "type e", "key Enter"}, "nome", 3, 1},
    {"BackspaceOnNothing", {"key Backspace", "type 12", "key Enter"}, "12", 1, 7},
    {"EscKeepsTextAndStays", {"type Ana", "key Esc"}, "Ana", 1, 1},
    {"EmptyFindsNothing", {"key Enter"}, "", 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Texts, Search, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReviewTest, SearchTextOutlivesTheReview) {
  FillScreen({"nome Ana", "nome Bia"});
  gncrt::GotoXY(1, 1);
  fieldtest::Schedule({"key F5", "type nome", "key Enter", "key Esc"});
  gnreview::ScreenReview();
  gncrt::GotoXY(3, 1);  // past the first "nome"
  fieldtest::Schedule({"key F5 ctrl", "key K ctrl", "key Esc"});
  // Drops the sounds of the first review, so that only the second is compared.
  fieldtest::NewTrace();
  gnreview::ScreenReview();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"buzz", "click", "say \"2 1\"", "buzz", "buzz"}));
}

// F2 names the colours of the cell at the review position, as the window
// shows them: through the colour table of the video settings.
struct ColourCase {
  const char* name;
  uint8_t attr;
  int remap_from = -1, remap_to = -1;  // one entry of the colour table changed
  const char* said;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class Colours : public ReviewTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, SaysForegroundOnBackground) {
  const ColourCase& c = GetParam();
  gncrt::VideoSettings& v = gncrt::VideoState().settings;
  for (int i = 0; i < 16; ++i) v.colour_table[i] = i;
  if (c.remap_from >= 0) v.colour_table[c.remap_from] = c.remap_to;
  FillScreen({"texto"}, {c.attr});
  gncrt::GotoXY(2, 1);
  fieldtest::Schedule({"key F2", "wait 2000", "key Esc"});
  gnreview::ScreenReview();
  for (int i = 0; i < 16; ++i) v.colour_table[i] = i;
  EXPECT_EQ(Heard(), (std::vector<std::string>{"buzz", std::string("say \"") + c.said + "\"", "buzz", "buzz"}));
}

const ColourCase kColours[] = {
    {"WhiteOnBlue", 0x17, -1, -1, "branco sobre azul"},
    {"BrightYellowOnBlack", 0x0E, -1, -1, "amarelo brilhante sobre preto"},
    {"BrightWhiteOnGrey", 0x8F, -1, -1, "branco brilhante sobre cinza"},
    {"BrownOnCyan", 0x36, -1, -1, "marrom sobre ciano"},
    {"ThroughTheColourTable", 0x1F, 1, 4, "branco brilhante sobre vermelho"},
    {"TableEntryOutOfRangeIsBlack", 0x1F, 1, 99, "branco brilhante sobre preto"},
};

INSTANTIATE_TEST_SUITE_P(Attributes, Colours, ::testing::ValuesIn(kColours),
                         [](const auto& info) { return std::string(info.param.name); });

// F3 and Ctrl+F3 go to the next and previous change of colour, across
// lines, and read the stretch there; with no change left, two buzzes and
// the position stays.
TEST_F(ReviewTest, AttributeChangesAcrossLines) {
  FillScreen({"abc def", "ghi jul"});
  for (int32_t col = 1; col <= 3; ++col) gncrt::Console().attrs[80 + col - 1] = 0x4F;
  gncrt::GotoXY(5, 1);
  fieldtest::Schedule({"key F3", "wait 2000", "key K ctrl", "wait 1000", "key F3", "wait 2000", "key K ctrl",
                       "wait 1000", "key F3", "wait 1000", "key K ctrl", "wait 1000", "key F3 ctrl", "wait 2000",
                       "key F3 ctrl", "wait 2000", "key K ctrl", "wait 1000", "key F3 ctrl", "wait 1000",
                       "key K ctrl", "wait 1000", "key Esc"});
  gnreview::ScreenReview();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"buzz",
                                               "say \"ghi\"", "click", "say \"2 1\"",  // the red stretch
                                               "say \"jul\"", "click", "say \"2 4\"",  // back to white, to the line's end
                                               "buzz", "buzz", "say \"2 4\"",          // none after it
                                               "say \"ghi\"", "click",               // the stretch's start
                                               "say \"abc\"", "say \"def\"", "click", "say \"1 1\"",
                                               "buzz", "buzz", "say \"1 1\"",  // the screen's first stretch
                                               "buzz", "buzz"}));
}

// F4 searches ignoring letter case and accents; Ctrl+F5 then searches
// again the same way, while F5 stays exact.
struct FoldedCase {
  const char* name;
  std::vector<std::string> keys;
  int32_t row, col;
};

void PrintTo(const FoldedCase& c, std::ostream* os) { *os << c.name; }

class FoldedSearch : public ReviewTest, public ::testing::WithParamInterface<FoldedCase> {};

TEST_P(FoldedSearch, IgnoresCaseAndAccents) {
  const FoldedCase& c = GetParam();
  FillScreen({"nada aqui", "S\xC3O PAULO, a\xE7\xE3o", "Jos\xE9 Ca\xD1" "a OK"});
  gncrt::GotoXY(1, 1);
  std::vector<std::string> script = c.keys;
  script.push_back("wait 1000");
  script.push_back("key Esc");
  fieldtest::Schedule(script);
  gnreview::ScreenReview();
  EXPECT_EQ(gnreview::Review().row, c.row);
  EXPECT_EQ(gnreview::Review().col, c.col);
}

const FoldedCase kFolded[] = {
    {"CapitalsWithTilde", {"key F4", "type sao", "key Enter"}, 2, 1},
    {"CedillaAndTilde", {"key F4", "type ACAO", "key Enter"}, 2, 12},
    {"AcuteAndEnye", {"key F4", "type jose can", "key Enter"}, 3, 1},
    {"SmallFindsCapitals", {"key F4", "type ok", "key Enter"}, 3, 11},
    {"ExactSearchMissesThem", {"key F5", "type sao", "key Enter"}, 1, 1},
    {"AgainFindsTheNextFolded", {"key F4", "type a", "key Enter", "key F5 ctrl", "key F5 ctrl"}, 1, 6},
    // Folded it would find the small o of "ação"; exact, the capital further on.
    {"AgainAfterExactStaysExact", {"key F4", "type o", "key Enter", "key F5", "type O", "key Enter", "key F5 ctrl"},
     3, 11},
};

INSTANTIATE_TEST_SUITE_P(Texts, FoldedSearch, ::testing::ValuesIn(kFolded),
                         [](const auto& info) { return std::string(info.param.name); });

// A key pressed while a range is read word by word stops it between two
// words, and the review takes it as its next command.
TEST_F(ReviewTest, AKeyStopsARangeBetweenWordsAndIsTheNextCommand) {
  gnwin::StartSession(3, "");
  // The first line is 40 characters long, so the position after its text is column 41, as Ctrl+K
  // says at the end.
  FillScreen({"um dois tres quatro cinco seis sete oito", "nove dez"});
  gncrt::GotoXY(1, 1);
  fieldtest::NewTrace();
  bool pressed = false;
  platform::SetTraceObserver([&pressed](std::string_view line) {
    if (pressed || line != "say \"dois\"") return;
    pressed = true;
    // Ctrl+K, 50 ms into the second word.
    platform::headless::Schedule(platform::headless::Now() + 50, [] {
      // 11 is the control code of Ctrl+K. The key goes straight into the queue, so a message is
      // posted after it to wake the wait for speech.
      gncrt::QueueKey(11);
      platform::PostMessage({platform::MsgType::Wake, gnwin::kWakeSpeech, 0, 0});
    });
  });
  fieldtest::Schedule({"type tt", "wait 20000", "key Esc"});
  gnreview::ScreenReview();
  // The observer holds a reference to a local variable and must be gone before the test returns.
  platform::SetTraceObserver(nullptr);
  gnwin::EndSession();
  // Without this, an observer that never saw "dois" would be harder to tell from a key that was
  // ignored.
  EXPECT_TRUE(pressed);
  // TT leaves the position at the end of the line where it stopped.
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), {"say", "click"}),
            (std::vector<std::string>{"say \"um\"", "say \"dois\"", "say \"1 41\""}));
}

// Reading a line word by word says the marks the punctuation level says:
// all, only those inside a sentence, none.
TEST_F(ReviewTest, ReadingALineFollowsThePunctuationLevel) {
  gnwin::StartSession(3, "");
  FillScreen({"Sim, fim. Ok"});
  const std::vector<std::string> said[3] = {
      {},
      {"clip _44.wav"},
      {"clip _44.wav", "clip _46.wav"},
  };
  for (int level = 0; level <= 2; ++level) {
    gnwin::Punctuation().level = level;
    gncrt::GotoXY(1, 1);
    fieldtest::NewTrace();
    fieldtest::Schedule({"key Space", "wait 10000", "key Esc"});
    gnreview::ScreenReview();
    std::vector<std::string> marks;
    for (const std::string& l : fieldtest::Only(fieldtest::NewTrace(), {"clip"}))
      if (l == "clip _44.wav" || l == "clip _46.wav") marks.push_back(l);
    EXPECT_EQ(marks, said[level]) << "level " << level;
  }
  gnwin::Punctuation().level = 2;
  gnwin::EndSession();
}

// Every command from every position: the position stays on the screen
// (1-25, 1-81) and the screen is never changed.
TEST_F(ReviewTest, EveryKeyFromEveryPositionStaysOnTheScreen) {
  std::string full, digits;
  for (int i = 0; i < 80; ++i) full += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 80; ++i) digits += static_cast<char>(i % 9 == 8 ? ' ' : '1' + i % 9);
  std::vector<std::string> rows(25);
  rows[0] = "CPF 123-45 | nome: Ana";
  rows[1] = "----------  --  !!!!";
  rows[2] =
      "\xC9\xCD\xCD\xBB ca\xE7\xE3o \xB3 a\xFA"
      "car \xBA";
  rows[3] = full;
  rows[4] = std::string(79, ' ') + "x";
  rows[5] = "  campo   colorido  ";
  rows[12] = digits;
  rows[24] = std::string(77, ' ') + "fim";
  std::vector<uint8_t> attrs(25, 15);
  attrs[5] = 0x1E;
  FillScreen(rows, attrs);
  for (int32_t col = 3; col <= 7; ++col) gncrt::Console().attrs[5 * 80 + col - 1] = 0x4F;
  const std::vector<uint8_t> chars_before(gncrt::Console().chars, gncrt::Console().chars + 80 * 25);
  const std::vector<uint8_t> attrs_before(gncrt::Console().attrs, gncrt::Console().attrs + 80 * 25);

  const std::vector<std::vector<std::string>> commands = {
      {"key Enter"},
      {"key Space"},
      {"key Backspace"},
      {"key Tab"},
      {"key C ctrl"},
      {"key K ctrl"},
      {"key L ctrl"},
      {"type 1"},
      {"type it"},
      {"type il"},
      {"type ic"},
      {"type tt"},
      {"type tl"},
      {"type tc"},
      {"type ft"},
      {"type fl"},
      {"type fc"},
      {"type LT"},
      {"type x"},
      {"type tx"},
      {"key F1"},
      {"key F5", "type a", "key Enter"},
      {"key F5", "type q", "key Esc"},
      {"key F6", "type 9999"},
      {"key F6", "type 0000"},
      {"key F6", "type 1a"},
      {"key Home"},
      {"key Up"},
      {"key PgUp"},
      {"key Left"},
      {"key Right"},
      {"key End"},
      {"key Down"},
      {"key PgDn"},
      {"key F1 ctrl"},
      {"key F5 ctrl"},
      {"key Left ctrl"},
      {"key Right ctrl"},
      {"key PgDn ctrl"},
      {"key PgUp ctrl"},
      {"key F2"},
      {"key F3"},
      {"key F3 ctrl"},
      {"key F4", "type a", "key Enter"},
      {"key F7"},
      {"key N ctrl"},
      {"key Tab", "key Tab", "key Tab"},
  };
  struct Step {
    int32_t row = 1, col = 1;
    size_t command = 0;
  } step;
  int faults = 0;
  std::function<void()> next = [&] {
    if (step.row > 25) {
      fieldtest::Schedule({"key Esc"});
      return;
    }
    PlaceAt(step.row, step.col);
    fieldtest::Schedule(commands[step.command]);
    fieldtest::Schedule({"wait 3000"});
    fieldtest::Call([&, row = step.row, col = step.col, command = step.command] {
      const gnreview::State& s = gnreview::Review();
      bool on_screen = s.row >= 1 && s.row <= 25 && s.col >= 1 && s.col <= 81;
      bool unchanged = std::equal(chars_before.begin(), chars_before.end(), gncrt::Console().chars) &&
                       std::equal(attrs_before.begin(), attrs_before.end(), gncrt::Console().attrs);
      if ((!on_screen || !unchanged) && ++faults <= 10)
        ADD_FAILURE() << commands[command][0] << " from " << row << "," << col << " left " << s.row << "," << s.col
                      << (unchanged ? "" : " and changed the screen");
      next();
    });
    if (++step.command == commands.size()) {
      step.command = 0;
      if (++step.col > 81) {
        step.col = 1;
        ++step.row;
      }
    }
  };
  gncrt::GotoXY(1, 1);
  next();
  fieldtest::PauseTrace();
  gnreview::ScreenReview();
  fieldtest::ResumeTrace();
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(step.row, 26);
}

}  // namespace
