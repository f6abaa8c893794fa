// The field editor driven by keys on the virtual clock: what it says, the
// text it gives back and the key that ended it.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/GnCrt.h"
#include "field.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "speech/speech.h"
#include "lineinput/gnedit.h"

namespace {

// Plays scheduled keys into the field editor and compares the lines it traces, the text it leaves
// and the code it returns. The keys must be scheduled before the editor is called, because the
// call comes back only when one of them ends the field. EditFieldCases runs the table of single
// fields; EditFieldTest serves the cases that also need the clipboard, the screen or a launcher,
// and the simpler readers ReadLineEcho, ReadIntegerEcho and ReadKeyEcho. Echo flag, clipboard,
// screen and list of launched targets outlive a field, so tests set or clear the ones they depend
// on.
struct FieldCase {
  const char* name;
  std::string text;  // on entry
  // Most characters the field holds. The cursor can also walk the blanks after the text: with "a"
  // and a length of 3, Right says a, blank, blank and then buzzes.
  int32_t max_length;
  // When false, typing, deleting, restoring and pasting leave the text alone, while the first
  // typed character still gives its two clicks.
  bool editable;
  std::vector<std::string> script;
  // A typed character is heard as the clip of its character code, so a is _97.wav and a blank
  // _32.wav. Right says the character it passes over, Left the one it lands on.
  std::vector<std::string> heard;  // clip, click, buzz and say lines
  // Blanks that pad the field are not part of the text given back.
  std::string result;
  // Keys with a character give its code: 13 for Enter, 10 for Ctrl+Enter, 27 for Esc, 9 for Tab.
  // Others give their scan code, such as 72 for Up or 102 for Ctrl+F9.
  uint8_t exit_code;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// First words of the trace lines that are compared; tests about opened targets filter for "open"
// instead.
const std::vector<std::string> kHeard = {"clip", "click", "buzz", "say"};

class EditFieldCases : public ::testing::TestWithParam<FieldCase> {
 protected:
  void SetUp() override {
    fieldtest::StartHeadless();
    gncrt::ClearKeys();
    // The F4 toggle lasts from one field to the next, so a case that left the echo off would
    // silence the cases after it.
    gnwin::Speech().echo = true;
    // Takes the lines traced up to here, so that the next call returns just what the case itself
    // caused.
    fieldtest::NewTrace();
  }
};

TEST_P(EditFieldCases, HeardTextAndExitCode) {
  const FieldCase& c = GetParam();
  fieldtest::Schedule(c.script);
  std::string text = c.text;
  // Column 1, row 5 and a width of 40 on screen; max_length may be smaller or larger than the
  // width.
  uint8_t code = gnedit::EditField(text, 1, 5, c.editable, 40, c.max_length);
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), kHeard), c.heard);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(code, c.exit_code);
}

// The first key decides what happens to text already there: typing x over "velho" clicks twice and
// leaves "x", while End first and then x gives "velhox". In a full field an insertion pushes the
// last character out, so x at the start of "abcde" with length 5 gives "xabcd", but at the end
// there is no room and y buzzes. Word moves stop at signs too: in "12,5 ok" two Ctrl+Right pass
// "12" and the comma, so x lands before the 5.
const FieldCase kCases[] = {
    {"EchoAndItsToggle",
     "",
     20,
     true,
     {"type a", "key F4", "type b", "key F4", "type c", "key Enter"},
     {"clip _97.wav", "clip _FALDLG.wav", "clip _FALACI.wav", "clip _99.wav"},
     "abc",
     13},
    {"FirstKeyReplacesContent",
     "velho",
     20,
     true,
     {"type x", "key Enter"},
     {"click", "click", "clip _120.wav"},
     "x",
     13},
    {"FirstKeyNotTypedKeepsContent",
     "velho",
     20,
     true,
     {"key End", "type x", "key Enter"},
     {"clip _120.wav"},
     "velhox",
     13},
    {"FirstKeyOnBlanksOnlyNoClicks",
     "ab",
     20,
     true,
     {"key End", "key Home", "type x", "key Enter"},
     {"clip _120.wav"},
     "xab",
     13},
    {"FirstControlKeyClicksButKeeps", "velho", 20, true, {"key A ctrl", "key Enter"}, {"click", "click"}, "velho", 13},
    {"BackspaceAtStartBuzzes", "", 20, true, {"key Backspace", "key Enter"}, {"buzz"}, "", 13},
    {"BackspaceDeletesLastTyped",
     "",
     20,
     true,
     {"type abc", "key Backspace", "key Enter"},
     {"clip _97.wav", "clip _98.wav", "clip _99.wav", "clip _DEL.wav", "clip _99.wav"},
     "ab",
     13},
    {"CtrlURestoresEntryText",
     "abc",
     20,
     true,
     {"key End", "type xy", "key U ctrl", "key Enter"},
     {"clip _120.wav", "clip _121.wav", "buzz", "buzz", "buzz"},
     "abc",
     13},
    {"LeftAtStartBuzzes",
     "ab",
     20,
     true,
     {"key Left", "key Right", "key Left", "key Enter"},
     {"buzz", "clip _97.wav", "clip _97.wav"},
     "ab",
     13},
    {"RightThroughPaddingThenBuzz",
     "a",
     3,
     true,
     {"key Right", "key Right", "key Right", "key Right", "key Enter"},
     {"clip _97.wav", "clip _32.wav", "clip _32.wav", "buzz"},
     "a",
     13},
    {"AltRightSaysPhoneticName",
     "a1",
     5,
     true,
     {"key Right alt", "key Right alt", "key Enter"},
     {"clip _FON97.wav", "clip _49.wav"},
     "a1",
     13},
    {"F1SpellsConsonantsThenReadsNumber",
     "CPF 123",
     20,
     true,
     {"key F1", "key F1", "key F1", "key Enter"},
     {"clip _67.wav", "clip _80.wav", "clip _70.wav", "say \"123\"", "buzz"},
     "CPF 123",
     13},
    {"F1ReadsWordWithVowel",
     "casa -12 ;",
     20,
     true,
     {"key F1", "key F1", "key F1", "key Enter"},
     {"say \"casa\"", "say \"-12\"", "clip _MENOS.wav", "clip _59.wav"},
     "casa -12 ;",
     13},
    {"CtrlRightOnLastWordBuzzes",
     "abc def",
     20,
     true,
     {"key Right ctrl", "key Right ctrl", "type x", "key Enter"},
     {"click", "buzz", "clip _120.wav"},
     "abc defx",
     13},
    {"CtrlRightOverDigitsAndSigns",
     "12,5 ok",
     20,
     true,
     {"key Right ctrl", "key Right ctrl", "type x", "key Enter"},
     {"click", "click", "clip _120.wav"},
     "12,x5 ok",
     13},
    {"CtrlLeftBackToWordStartThenBuzz",
     "abc def",
     20,
     true,
     {"key End", "key Left ctrl", "key Left ctrl", "key Left ctrl", "type x", "key Enter"},
     {"click", "click", "buzz", "clip _120.wav"},
     "xabc def",
     13},
    {"UpEndsWithItsCode", "", 20, true, {"type 4", "key Up"}, {"clip _52.wav"}, "4", 72},
    {"TabEndsWithNine", "", 20, true, {"key Tab"}, {}, "", 9},
    {"CtrlEnterEndsWithTen", "", 20, true, {"key Enter ctrl"}, {}, "", 10},
    {"CtrlF9EndsWith102", "", 20, true, {"key F9 ctrl"}, {}, "", 102},
    {"AltF1EndsWith104", "", 20, true, {"key F1 alt"}, {}, "", 104},
    {"CtrlAltF9ReviewsTheScreenThenGoesOn",
     "ab",
     20,
     true,
     {"key End", "key F9 ctrl+alt", "key Esc", "type c", "key Enter"},
     {"buzz", "buzz", "buzz", "clip _99.wav"},
     "abc",
     13},
    // Ctrl+Shift+F9 stands in for Ctrl+Alt+F9, which desktops keep.
    {"ScreenReviewSecondChord",
     "",
     20,
     true,
     {"key F9 ctrl+shift", "key Esc", "key Enter"},
     {"buzz", "buzz", "buzz"},
     "",
     13},
    {"AltGrPrefixThenCharacterTypesIt",
     "",
     20,
     true,
     {"key q ctrl+alt", "type /", "key Enter"},
     {"clip _47.wav"},
     "/",
     13},
    // Ctrl+Alt+Q that types nothing: the next key is still an arrow.
    {"CtrlAltQThenArrowMovesCursor",
     "ab",
     20,
     true,
     {"key End", "key q ctrl+alt", "key Left", "type x", "key Enter"},
     {"clip _98.wav", "clip _120.wav"},
     "axb",
     13},
    {"CtrlAltDigitDoesNothing", "", 20, true, {"key 1 ctrl+alt", "key Enter"}, {}, "", 13},
    {"FullFieldInsertsAndDropsLast",
     "abcde",
     5,
     true,
     {"key Home", "type x", "key End", "type y", "key Enter"},
     {"clip _120.wav", "buzz"},
     "xabcd",
     13},
    {"CtrlKSaysPosition", "abc", 20, true, {"key End", "key K ctrl", "key Enter"}, {"say \"4\""}, "abc", 13},
    {"CtrlF1SaysText", "ola mundo", 20, true, {"key F1 ctrl", "key Enter"}, {"say \"ola mundo\""}, "ola mundo", 13},
    {"CtrlDBlanksToEnd",
     "abcdef",
     20,
     true,
     {"key Right", "key Right", "key D ctrl", "key Enter"},
     {"clip _97.wav", "clip _98.wav", "clip _APFCPO.wav"},
     "ab",
     13},
    {"CtrlSDeletesBeforeCursor",
     "abcdef",
     20,
     true,
     {"key Right", "key Right", "key S ctrl", "key Enter"},
     {"clip _97.wav", "clip _98.wav", "clip _APICPO.wav"},
     "cdef",
     13},
    {"CtrlYBlanksAll",
     "abcdef",
     20,
     true,
     {"key End", "key Y ctrl", "type z", "key Enter"},
     {"clip _CPOAPA.wav", "clip _122.wav"},
     "z",
     13},
    {"DeleteAtCursor",
     "abc",
     20,
     true,
     {"key Right", "key Delete", "key Enter"},
     {"clip _97.wav", "clip _DEL.wav", "clip _98.wav"},
     "ac",
     13},
    {"ShiftDeleteRemovesSelection",
     "abcdef",
     20,
     true,
     {"key Right", "key Right shift", "key Right shift", "key Delete shift", "key Enter"},
     {"clip _97.wav", "clip _98.wav", "clip _99.wav", "clip _DEL.wav", "clip _98.wav", "clip _99.wav"},
     "adef",
     13},
    {"CtrlBackspaceDeletesWordBefore",
     "abc def",
     20,
     true,
     {"key End", "key Backspace ctrl", "key Enter"},
     {"click", "buzz", "click", "clip _DEL.wav", "clip _100.wav", "clip _101.wav", "clip _102.wav"},
     "abc",
     13},
    {"CtrlBackspaceDeletesWordAndBlank",
     "abc def",
     20,
     true,
     {"key Backspace ctrl", "key Enter"},
     {"click", "click", "clip _DEL.wav", "clip _97.wav", "clip _98.wav", "clip _99.wav", "clip _32.wav"},
     "def",
     13},
    {"ReadOnlyFieldKeepsText",
     "abc",
     20,
     false,
     {"type x", "key End", "key Backspace", "key Delete", "key U ctrl", "key Y ctrl", "key V ctrl", "key Enter"},
     {"click", "click"},
     "abc",
     13},
    {"EscEndsKeepingText", "", 20, true, {"type 1", "key Esc"}, {"clip _49.wav"}, "1", 27},
};

// Case names turn into test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, EditFieldCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EditFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fieldtest::StartHeadless();
    gncrt::ClearKeys();
    gnwin::Speech().echo = true;
    // A copy made by an earlier test would otherwise still be there to paste or to compare.
    platform::Clip().Put("");
    fieldtest::NewTrace();
  }
  // The has flag is dropped, so an empty clipboard and one without text both read as an empty
  // string.
  static std::string Clipboard() {
    std::string text;
    bool has = false;
    platform::Clip().Get(&text, &has);
    return text;
  }
  // Reads count cells of one row, starting at column from, both counted from 1. The row comes
  // first here, but ScreenChar takes the column first.
  static std::string ScreenRow(int row, int from, int count) {
    std::string s;
    for (int x = from; x < from + count; ++x) s += static_cast<char>(gncrt::ScreenChar(x, row));
    return s;
  }
};

TEST_F(EditFieldTest, CopyWithoutSelectionTakesTextAndLineEnd) {
  fieldtest::Schedule({"key End", "key C ctrl", "key Enter"});
  std::string text = "abc def";
  gnedit::EditField(text, 1, 5, true, 40, 20);
  // With nothing selected the whole field is copied as a line, CR and LF included; a selection is
  // copied without them.
  EXPECT_EQ(Clipboard(), "abc def\r\n");
}

TEST_F(EditFieldTest, CopyWithSelectionTakesSelectedOnly) {
  // End and three times Shift+Left select "def" from the right; Ctrl+Insert copies it like Ctrl+C.
  fieldtest::Schedule(
      {"key End", "key Left shift", "key Left shift", "key Left shift", "key Insert ctrl", "key Enter"});
  std::string text = "abc def";
  gnedit::EditField(text, 1, 5, true, 40, 20);
  EXPECT_EQ(Clipboard(), "def");
}

TEST_F(EditFieldTest, PasteTakesTheFirstLineOfTheClipboard) {
  // In the first row the double backslashes keep \r\n as an escape within the script line; of the
  // two clipboard lines only xyz is pasted. In the last row "ab" leaves room for three characters
  // of a length of 5, so 123 goes in and the rest is dropped.
  struct Row {
    const char* what;
    std::vector<std::string> script;
    std::string text;
    int32_t max_length;
    std::string want;
    std::vector<std::string> heard;  // empty: not looked at
  } rows[] = {
      {"in place of the selection, up to the line end",
       {"clipboard xyz\\r\\nmais", "key End", "key Left shift", "key Left shift", "key Left shift", "key V ctrl",
        "key Enter"},
       "abc def",
       20,
       "abc xyz",
       {}},
      {"Shift+Insert at the cursor",
       {"clipboard 12", "key Right", "key Insert shift", "key Enter"},
       "ab",
       20,
       "a12b",
       {}},
      {"as the first key, in place of the content",
       {"clipboard novo", "key V ctrl", "key Enter"},
       "velho texto",
       20,
       "novo",
       {"click", "click"}},
      {"cut to the field's length",
       {"clipboard 123456789", "key End", "key V ctrl", "key Enter"},
       "ab",
       5,
       "ab123",
       {}},
  };
  for (const Row& r : rows) {
    // GoogleTest runs SetUp once for the whole test, so each row calls it again to start with an
    // empty clipboard, the echo on and a fresh trace.
    SetUp();
    fieldtest::Schedule(r.script);
    std::string text = r.text;
    gnedit::EditField(text, 1, 5, true, 40, r.max_length);
    if (!r.heard.empty()) {
      EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), kHeard), r.heard) << r.what;
    }
    EXPECT_EQ(text, r.want) << r.what;
  }
}

TEST_F(EditFieldTest, SelectionIsShownOnGreyBackground) {
  gncrt::ClrScr();
  uint8_t attr = gncrt::TextAttr();
  std::string shown, backgrounds;
  // No ending key yet: the call scheduled next must look at the screen while the field is still
  // open with its selection. Enter follows after it.
  fieldtest::Schedule({"key Right", "key End shift"});
  fieldtest::Call([&] {
    shown = ScreenRow(5, 1, 5);
    // The high four bits of an attribute are the background. Adding '0' makes one character per
    // cell, so the five cells compare as one string.
    for (int x = 1; x <= 5; ++x) backgrounds += static_cast<char>('0' + (gncrt::ScreenAttr(x, 5) >> 4));
  });
  fieldtest::Schedule({"key Enter"});
  std::string text = "abcd";
  gnedit::EditField(text, 1, 5, true, 40, 20);
  EXPECT_EQ(shown, "abcd ");
  std::string plain(1, static_cast<char>('0' + (attr >> 4)));
  // Right passes the a and Shift+End selects to the end of "abcd", so columns 2 to 4 are grey (8),
  // while the a and the blank after the d stay plain.
  EXPECT_EQ(backgrounds, plain + "888" + plain);
  EXPECT_EQ(gncrt::TextAttr(), attr);
  EXPECT_EQ(gncrt::ScreenAttr(2, 5), attr);  // drawn plainly at the end
}

TEST_F(EditFieldTest, WideTextScrollsSideways) {
  gncrt::ClrScr();
  std::string shown;
  fieldtest::Schedule({"type abcdefgh"});
  // Six cells are read from a field five wide, so the last one shows that nothing is drawn beyond
  // its edge.
  fieldtest::Call([&] { shown = ScreenRow(3, 10, 6); });
  fieldtest::Schedule({"key Enter"});
  std::string text;
  gnedit::EditField(text, 10, 3, true, 5, 20);
  // With the cursor after the h, the five cells show the last five of the eight characters.
  EXPECT_EQ(shown, "defgh ");
  EXPECT_EQ(text, "abcdefgh");
  EXPECT_EQ(ScreenRow(3, 10, 5), "abcde");  // the field's start again
}

TEST_F(EditFieldTest, F12OpensTheWordWithoutWrappingSigns) {
  // The list of launched targets is kept between tests, and the checks below count its entries.
  platform::ClearLaunched();
  // Ctrl+Right moves from "veja" to the quoted word, which F12 then takes up to the next blank.
  fieldtest::Schedule({"key Right ctrl", "key F12", "key Enter"});
  std::string text = "veja \"www.exemplo.com.br\".";
  gnedit::EditField(text, 1, 5, true, 40, 40);
  ASSERT_EQ(platform::Launched().size(), 1u);
  EXPECT_EQ(platform::Launched()[0], (std::vector<std::string>{"www.exemplo.com.br"}));
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), {"open"}),
            (std::vector<std::string>{"open \"www.exemplo.com.br\""}));
}

TEST_F(EditFieldTest, F12OnBlankBuzzes) {
  platform::ClearLaunched();
  // Three times Right puts the cursor on the second blank of "ab  cd", with a blank before it as
  // well, so there is no word at the cursor or just before it.
  fieldtest::Schedule({"key Right", "key Right", "key Right", "key F12", "key Enter"});
  std::string text = "ab  cd";
  gnedit::EditField(text, 1, 5, true, 40, 40);
  EXPECT_TRUE(platform::Launched().empty());
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), {"buzz"}), (std::vector<std::string>{"buzz"}));
}

TEST_F(EditFieldTest, F12JustAfterAWordOpensIt) {
  platform::ClearLaunched();
  // End leaves the cursor one place after the last letter; F12 then takes the word that ends
  // there.
  fieldtest::Schedule({"key End", "key F12", "key Enter"});
  std::string text = "ver carta.txt";
  gnedit::EditField(text, 1, 5, true, 40, 40);
  EXPECT_EQ(platform::Launched(), (std::vector<std::vector<std::string>>{{"./carta.txt"}}));
}

// A launcher that starts nothing, as when the program named does not exist.
class Refusing final : public platform::Launcher {
 public:
  bool Run(const std::string&, const std::vector<std::string>&, std::string* error) override {
    *error = "No such file or directory";
    return false;
  }
  bool OpenDocument(const std::string&, std::string* error) override {
    *error = "No such file or directory";
    return false;
  }
};

TEST_F(EditFieldTest, F12ThatCannotOpenIsHeard) {
  Refusing refusing;
  platform::SetLauncher(&refusing);
  fieldtest::Schedule({"key End", "key F12", "key Enter"});
  std::string text = "rode (../x.exe)";
  gnedit::EditField(text, 1, 5, true, 40, 40);
  platform::SetLauncher(nullptr);
  std::vector<std::string> trace = fieldtest::NewTrace();
  // The traced program is absolute, so the expected line is built from the current folder. The
  // spoken message below keeps the word as it stood in the field, without its brackets.
  std::string program = "\"" + platform::CurrentDirectory() + "/../x.exe\"";
  // The attempt is traced before its outcome, so a refused target leaves two lines.
  EXPECT_EQ(fieldtest::Only(trace, {"open"}),
            (std::vector<std::string>{"open " + program, "open failed " + program + " \"No such file or directory\""}));
  std::vector<std::string> says = fieldtest::Only(trace, {"say"});
  // Searched for among all the say lines, since its place among them does not matter here.
  EXPECT_NE(std::find(says.begin(), says.end(), "say \"Não foi possível abrir ../x.exe\""), says.end())
      << testing::PrintToString(trace);
}

TEST_F(EditFieldTest, ReadLineEchoEscBlanksWhatWasTyped) {
  gncrt::ClrScr();
  // ReadLineEcho starts where the cursor stands, here column 3 of row 7, and ends at column 1 of
  // the next row even when Esc gives up the line.
  gncrt::GotoXY(3, 7);
  fieldtest::Schedule({"type abc", "key Esc"});
  EXPECT_EQ(gnedit::ReadLineEcho(), "");
  EXPECT_EQ(ScreenRow(7, 3, 3), "   ");
  EXPECT_EQ(gncrt::WhereY(), 8);
  EXPECT_EQ(gncrt::WhereX(), 1);
}

TEST_F(EditFieldTest, ReadLineEchoEnterKeepsTextOnScreen) {
  gncrt::ClrScr();
  gncrt::GotoXY(3, 7);
  fieldtest::Schedule({"type abc  ", "key Enter"});
  // The two blanks typed at the end are cut from the result.
  EXPECT_EQ(gnedit::ReadLineEcho(), "abc");
  EXPECT_EQ(ScreenRow(7, 3, 3), "abc");
  EXPECT_EQ(gncrt::WhereY(), 8);
}

TEST_F(EditFieldTest, ReadIntegerEchoEscKeepsLeadingDigits) {
  // Esc does not discard the number as it does a line in ReadLineEcho: "12a" is read up to the
  // first character that is no digit and gives 12.
  fieldtest::Schedule({"type 12a", "key Esc"});
  int32_t v = 7;
  gnedit::ReadIntegerEcho(v);
  EXPECT_EQ(v, 12);
}

TEST_F(EditFieldTest, ReadIntegerEchoEmptyLeavesValue) {
  fieldtest::Schedule({"type   ", "key Enter"});
  // A starting value other than 0 tells "left alone" apart from "read as zero".
  int32_t v = 7;
  gnedit::ReadIntegerEcho(v);
  EXPECT_EQ(v, 7);
}

TEST_F(EditFieldTest, ReadIntegerEchoNegativeAndBlanks) {
  // Blanks before the sign and after the digits do not spoil the number.
  fieldtest::Schedule({"type  -40 ", "key Enter"});
  int32_t v = 7;
  gnedit::ReadIntegerEcho(v);
  EXPECT_EQ(v, -40);
}

TEST_F(EditFieldTest, ReadKeyEchoSaysTheKey) {
  fieldtest::Schedule({"type q"});
  EXPECT_EQ(gnedit::ReadKeyEcho(), 'q');
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), kHeard), (std::vector<std::string>{"clip _113.wav"}));
}

TEST_F(EditFieldTest, EchoFlagLastsBetweenFields) {
  // One schedule feeds both fields: F4 and Enter go to the first, a and Enter to the second. The a
  // is typed but not heard, because the first field switched the echo off.
  fieldtest::Schedule({"key F4", "key Enter", "type a", "key Enter"});
  std::string first, second;
  gnedit::EditField(first, 1, 5, true, 40, 20);
  gnedit::EditField(second, 1, 5, true, 40, 20);
  EXPECT_EQ(second, "a");
  EXPECT_EQ(fieldtest::Only(fieldtest::NewTrace(), kHeard), (std::vector<std::string>{"clip _FALDLG.wav"}));
}

TEST_F(EditFieldTest, LongTextIsCutToMaximumLength) {
  fieldtest::Schedule({"key Enter"});
  std::string text(3000, 'x');
  // The length asked for is 3000 as well, so the cut must come from kMaxFieldLength and not from
  // this argument.
  gnedit::EditField(text, 1, 5, true, 40, 3000);
  EXPECT_EQ(text.size(), static_cast<size_t>(gnedit::kMaxFieldLength));
}

}  // namespace

namespace {

TEST_F(EditFieldTest, LastRowFieldLeavesTheLastCellAlone) {
  gncrt::ClrScr();
  gncrt::GotoXY(1, 24);
  gncrt::WriteText("linha de cima");
  fieldtest::Schedule({"key Enter"});
  // Eighty characters in a field of eighty on row 25 reach the last cell of the screen. Writing
  // there would scroll the screen, so 79 are drawn and the cell stays blank; the line on row 24
  // would have moved up otherwise.
  std::string text(80, 'x');
  gnedit::EditField(text, 1, 25, true, 80, 80);
  EXPECT_EQ(ScreenRow(25, 1, 80), std::string(79, 'x') + " ");
  EXPECT_EQ(ScreenRow(24, 1, 13), "linha de cima");  // nothing scrolled
}

}  // namespace
