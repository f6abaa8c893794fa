// Video settings, the window they give, painting, scrolling, the caret,
// the magnifier and the exit procedure, on the in-memory window.
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {
using consoletest::ConsoleTest;
using platform::Rgb;
using platform::headless::Memory;

// Writes a GARNEL.INI, opens the console window in memory and checks what was recorded there:
// cells, sizes, and counts of text calls, moves and fills. The settings table stops at
// ReadVideoSettings and needs no window. Settings and changes to Memory() come before InitConsole,
// which builds the window from them. A test that needs a second start calls SetUp again, which
// empties the settings and resets the window.
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kYellow{255, 255, 0}, kGrey{192, 192, 192}, kBlue{0, 0, 255},
    kGreen{0, 255, 0}, kBrown{68, 34, 34};

// Each case brings its own check, so it can look at just the fields its settings touch. The work
// area matters when the character size is not given and has to be computed.
struct SettingsCase {
  const char* name;
  const char* ini;
  platform::Rect work_area;
  std::function<void(const gncrt::VideoSettings&)> check;
};

class Settings : public ConsoleTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, Read) {
  // Written after SetUp has emptied the file, so keys a case leaves out take their defaults.
  WriteIni(GetParam().ini);
  GetParam().check(gncrt::ReadVideoSettings(GetParam().work_area));
}

std::vector<int> Table(const gncrt::VideoSettings& s) { return std::vector<int>(s.colour_table, s.colour_table + 16); }

// The first gives cells of 13 x 28, the second 24 x 39. In the wide one 80 x 24 = 1920 fills the
// width exactly; in the small one 80 x 13 = 1040 is a little wider than the area.
const platform::Rect kSmall{0, 0, 1024, 734}, kWide{0, 0, 1920, 1040};

// The attribute is background times 16 plus letter: 1 and 14 give 0x1E. The letter is not cut to
// four bits, so 17 over background 0 gives 0x11. AMPLIF and MODO use the low bits of their first
// character: "8" gives zoom 0, "45" gives 4, and "6", binary 110, gives Braille mode 2.
const SettingsCase kSettings[] = {
    {"Defaults", "", kSmall,
     [](const gncrt::VideoSettings& s) {
       EXPECT_EQ(Table(s), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
       EXPECT_FALSE(s.fixed_colours);
       EXPECT_FALSE(s.slow_scroll);
       EXPECT_EQ(gncrt::InitialTextAttr(s), 15);
       EXPECT_EQ(s.zoom, 2);
       EXPECT_EQ(s.face, "Lucida Console");
       EXPECT_EQ(s.char_width, 13);
       EXPECT_EQ(s.char_height, 28);
       EXPECT_EQ(s.weight, 700);
       EXPECT_TRUE(s.normal_size);
       EXPECT_EQ(s.braille_mode, 0);
     }},
    {"WideWorkArea", "", kWide,
     [](const gncrt::VideoSettings& s) {
       EXPECT_EQ(s.char_width, 24);
       EXPECT_EQ(s.char_height, 39);
     }},
    {"EmptySizesAreComputed", "[VIDEO]\nLARGURALETRA=\nALTURALETRA=\n", kWide,
     [](const gncrt::VideoSettings& s) {
       EXPECT_EQ(s.char_width, 24);
       EXPECT_EQ(s.char_height, 39);
     }},
    {"SizesGiven", "[VIDEO]\nLARGURALETRA=9\nALTURALETRA=18\nPESOLETRA=400\nFONTE=DejaVu Sans Mono\n", kWide,
     [](const gncrt::VideoSettings& s) {
       EXPECT_EQ(s.char_width, 9);
       EXPECT_EQ(s.char_height, 18);
       EXPECT_EQ(s.weight, 400);
       EXPECT_EQ(s.face, "DejaVu Sans Mono");
     }},
    {"TableTwoEntries", "[VIDEO]\nTABCORES=15,14\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       // Entries the list does not reach keep their own number.
       EXPECT_EQ(Table(s), (std::vector<int>{15, 14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
     }},
    {"TableBadItemEndsItKeepingItsNumber", "[VIDEO]\nTABCORES=3,7x,9,9\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       // "7x" still counts as 7 but ends the list, so the two 9s are not used and entry 2 stays 2.
       EXPECT_EQ(Table(s), (std::vector<int>{3, 7, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
     }},
    {"TableEmptyItem", "[VIDEO]\nTABCORES=4,,9\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       // An empty item counts as 0 and also ends the list; the 9 is never reached.
       EXPECT_EQ(Table(s), (std::vector<int>{4, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
     }},
    {"TableEmptyIsIdentity", "[VIDEO]\nTABCORES=\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(Table(s)[0], 0); }},
    {"TableAtMostSixteen", "[VIDEO]\nTABCORES=15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,99\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       // The seventeenth item, 99, falls outside the table and is ignored.
       EXPECT_EQ(Table(s), (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
     }},
    {"LetterEmptyIsGrey", "[VIDEO]\nCORLETRA=\nCORFUNDO=\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(gncrt::InitialTextAttr(s), 7); }},
    {"BackgroundAndLetter", "[VIDEO]\nCORFUNDO=1\nCORLETRA=14\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(gncrt::InitialTextAttr(s), 0x1E); }},
    {"LetterNotLimited", "[VIDEO]\nCORFUNDO=0\nCORLETRA=17\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(gncrt::InitialTextAttr(s), 17); }},
    {"FlagsLowerCase", "[VIDEO]\nCORESFIXAS=sim\nLENTO=sim\nCANTOTELA=sim\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       EXPECT_TRUE(s.fixed_colours);
       EXPECT_FALSE(s.slow_scroll);  // LENTO wants a capital S
       EXPECT_TRUE(s.normal_size);
     }},
    {"FlagsOn", "[VIDEO]\nCORESFIXAS=S\nLENTO=S\nCANTOTELA=NAO\n", kSmall,
     [](const gncrt::VideoSettings& s) {
       EXPECT_TRUE(s.fixed_colours);
       EXPECT_TRUE(s.slow_scroll);
       EXPECT_FALSE(s.normal_size);
     }},
    {"CornerEmptyMaximizes", "[VIDEO]\nCANTOTELA=\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_FALSE(s.normal_size); }},
    {"ZoomFirstCharacterLowBits", "[VIDEO]\nAMPLIF=8\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(s.zoom, 0); }},
    {"ZoomFour", "[VIDEO]\nAMPLIF=45\n", kSmall, [](const gncrt::VideoSettings& s) { EXPECT_EQ(s.zoom, 4); }},
    {"BrailleModeLowBits", "[BRAILLE]\nMODO=6\n", kSmall,
     [](const gncrt::VideoSettings& s) { EXPECT_EQ(s.braille_mode, 2); }},
};

INSTANTIATE_TEST_SUITE_P(Video, Settings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, WindowSizeAndLimitsFromTheCells) {
  Memory().frame = {4, 4, 20};
  gncrt::InitConsole();
  const platform::WindowSpec& w = Memory().spec;
  // 80 columns and 25 rows of 13 x 28 cells make 1040 x 700. The smallest window is 16 columns by
  // 4 rows, or 208 x 112.
  EXPECT_EQ(w.client_width, 80 * 13);
  EXPECT_EQ(w.client_height, 25 * 28);
  EXPECT_FALSE(w.maximized);
  EXPECT_EQ(w.max_width, 1024);  // 80 x 13 = 1040 does not fit the screen
  EXPECT_EQ(w.max_height, 700);
  EXPECT_EQ(w.min_width, 16 * 13);
  EXPECT_EQ(w.min_height, 4 * 28);
  EXPECT_EQ(Memory().font.face, "Lucida Console");
  EXPECT_EQ(Memory().font.weight, 700);
  // Just the end of the title is compared: "test_console" has 12 characters, and what stands
  // before it is left open.
  EXPECT_EQ(Memory().title.substr(Memory().title.size() - 12), "test_console");
}

TEST_F(ConsoleTest, CornerNoOpensMaximized) {
  WriteIni("[VIDEO]\nCANTOTELA=NAO\n");
  gncrt::InitConsole();
  EXPECT_TRUE(Memory().spec.maximized);
}

TEST_F(ConsoleTest, StockFontCellsWhenTheFaceIsMissing) {
  // Without the face the computed 13 x 28 is given up for cells of 8 x 16, so the window is 640 x
  // 400.
  Memory().font_ok = false;
  gncrt::InitConsole();
  EXPECT_EQ(Memory().spec.client_width, 80 * 8);
  EXPECT_EQ(Memory().spec.client_height, 25 * 16);
}

TEST_F(ConsoleTest, TableColoursShowInTheCells) {
  // Letter 0 goes through entry 0 to 15, white, and background 1 through entry 1 to 14, yellow.
  WriteIni("[VIDEO]\nTABCORES=15,14\nCORFUNDO=1\nCORLETRA=0\n");
  gncrt::InitConsole();
  gncrt::WriteText("ab");
  const auto& cell = Memory().cells[0];
  EXPECT_EQ(cell.ch, 'a');
  EXPECT_EQ(cell.fg, kWhite);
  EXPECT_EQ(cell.bg, kYellow);
  EXPECT_EQ(Memory().cells[79].bg, kYellow);  // the blank screen too
  // Background 6 and letter 2, both past the two entries given.
  gncrt::TextAttr() = 0x62;                   // numbers 2 and 6 keep their colours
  gncrt::WriteText("c");
  EXPECT_EQ(Memory().cells[2].fg, kGreen);
  EXPECT_EQ(Memory().cells[2].bg, kBrown);
}

TEST_F(ConsoleTest, EmptyLetterIsGreyMissingIsWhite) {
  WriteIni("[VIDEO]\nCORLETRA=\n");
  gncrt::InitConsole();
  gncrt::WriteText("x");
  EXPECT_EQ(Memory().cells[0].fg, kGrey);
  // Starts over with an empty file, so CORLETRA is now missing instead of empty: the default 15
  // applies, not 7.
  SetUp();
  gncrt::InitConsole();
  gncrt::WriteText("x");
  EXPECT_EQ(Memory().cells[0].fg, kWhite);
}

TEST_F(ConsoleTest, OutOfRangeTableEntryShowsBlack) {
  // Entry 1 becomes 99, which is no colour number; the table keeps it and the drawing falls back
  // to black.
  WriteIni("[VIDEO]\nTABCORES=0,99\n");
  gncrt::InitConsole();
  gncrt::TextAttr() = 0x01;
  gncrt::WriteText("x");
  EXPECT_EQ(Memory().cells[0].fg, kBlack);
}

TEST_F(ConsoleTest, RowDrawnInRunsOfEqualAttribute) {
  gncrt::InitConsole();
  gncrt::WriteText("aa");
  gncrt::TextAttr() = 0x1F;
  gncrt::WriteText("bbb");
  gncrt::TextAttr() = 0x0F;
  gncrt::WriteText("c");
  // Counts are compared as differences because opening the window and writing the text have
  // already drawn.
  int before = Memory().text_calls;
  gncrt::PaintRect({0, 0, 6 * 13, 28});
  // The row holds "aabbbc" with attributes 0x0F, 0x1F, 0x0F, so it is drawn in three pieces of 2,
  // 3 and 1 cells.
  EXPECT_EQ(Memory().text_calls - before, 3);
  // Only the cells that touch the rectangle are painted: one cell here.
  before = Memory().text_calls;
  // x from 40 to 42 lies in the fourth column (39 to 51) and y from 30 to 32 in the second row (28
  // to 55).
  gncrt::PaintRect({13 * 3 + 1, 28 + 2, 3, 3});
  EXPECT_EQ(Memory().text_calls - before, 1);
  EXPECT_EQ(Memory().cells[4].bg, kBlue);
}

// The line feed on row 25 scrolls the screen, so "last" ends up on row 24, whose first cell is 23
// * 80.
void WriteToBottom() {
  gncrt::GotoXY(1, 25);
  gncrt::WriteText("last\n");
}

TEST_F(ConsoleTest, SlowScrollMovesPixelsAndFillsTheLastRow) {
  WriteIni("[VIDEO]\nLENTO=S\nCORFUNDO=4\n");
  gncrt::InitConsole();
  // Row 24 moves to row 23, so 'u' is expected at 22 * 80.
  gncrt::GotoXY(1, 24);
  gncrt::WriteText("up");
  int texts = Memory().text_calls;
  WriteToBottom();
  EXPECT_EQ(Memory().moves, 1);
  EXPECT_EQ(Memory().fills, 1);
  EXPECT_EQ(Memory().cells[23 * 80].ch, 'l');  // "last" moved up a row
  EXPECT_EQ(Memory().cells[22 * 80].ch, 'u');
  // The freed row is filled with background 4, red, from CORFUNDO.
  EXPECT_EQ(Memory().cells[24 * 80].bg, (Rgb{255, 0, 0}));
  // Writing "last" draws some text itself, so the count is not zero; a full repaint would take at
  // least one call for each of the 25 rows.
  EXPECT_LT(Memory().text_calls - texts, 5);  // no repaint
}

TEST_F(ConsoleTest, ScrollRepaintsWhenMaximizedNearTheScreenBottom) {
  WriteIni("[VIDEO]\nLENTO=S\nCANTOTELA=NAO\n");
  // The 25 rows take 700 of the 720 pixels. Set before InitConsole, like the frame, so the window
  // opens with these measures.
  Memory().screen = {0, 0, 1024, 720};
  Memory().frame = {4, 4, 20};
  gncrt::InitConsole();
  int texts = Memory().text_calls;
  WriteToBottom();
  // LENTO=S asks for moved pixels, yet none are moved here.
  EXPECT_EQ(Memory().moves, 0);
  EXPECT_GE(Memory().text_calls - texts, 25);  // every row again
  EXPECT_EQ(Memory().cells[23 * 80].ch, 'l');
}

TEST_F(ConsoleTest, ScrollRepaintsWhenInactiveOrNotSlow) {
  WriteIni("[VIDEO]\nLENTO=S\n");
  // The first half has slow scrolling on but an inactive window. After the second SetUp, LENTO is
  // missing, so the same result comes from the other condition.
  Memory().active = false;
  gncrt::InitConsole();
  WriteToBottom();
  EXPECT_EQ(Memory().moves, 0);
  SetUp();
  gncrt::InitConsole();
  WriteToBottom();
  EXPECT_EQ(Memory().moves, 0);
  EXPECT_EQ(Memory().cells[23 * 80].ch, 'l');
}

TEST_F(ConsoleTest, CaretOnTheBaselineOfTheCursorCell) {
  gncrt::InitConsole();
  gncrt::GotoXY(3, 2);
  // Set by hand, as this test sends no focus message.
  gncrt::Console().focused = true;
  gncrt::ShowCaret();
  EXPECT_TRUE(Memory().caret_shown);
  // Column 3 starts at 2 * 13 = 26 and row 2 at 28; the caret is a bar 2 pixels high, one cell
  // wide, 21 pixels down in the cell.
  EXPECT_EQ(Memory().caret, (platform::Rect{2 * 13, 28 + 21, 13, 2}));
  gncrt::RemoveCaret();
  EXPECT_FALSE(Memory().caret_shown);
}

// The position travels packed in one value in the message's third field, in client pixels.
void Mouse(platform::MsgType t, int x, int y) {
  gncrt::DispatchMessage({t, 3, static_cast<intptr_t>(platform::PackPoint(x, y)), 0});
}

struct ZoomCase {
  // Written into the file as it stands, so a case can also give a digit that turns the magnifier
  // off.
  const char* amplif;
  int x, y;
  platform::Rect src;  // -1 width: the magnifier stays off
};

class Magnifier : public ConsoleTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(Magnifier, ShowsTheSnapshotPart) {
  // Must come before InitConsole so that the zoom is known when the button goes down.
  WriteIni(std::string("[VIDEO]\nAMPLIF=") + GetParam().amplif + "\n");
  gncrt::InitConsole();
  Mouse(platform::MsgType::MouseDown, GetParam().x, GetParam().y);
  if (GetParam().src.w < 0) {
    EXPECT_FALSE(Memory().snapshot);
    EXPECT_EQ(Memory().snapshot_draws, 0);
    return;
  }
  EXPECT_TRUE(Memory().snapshot);
  EXPECT_EQ(Memory().snapshot_src, GetParam().src);
  // The part shown is stretched over the whole 1040 x 700 client area, whatever the zoom.
  EXPECT_EQ(Memory().snapshot_dst, (platform::Rect{0, 0, 1040, 700}));
}

// The part is the client size divided by the zoom, placed so that the point under the pointer
// stays where it is: at zoom 4 and x = 400 the left edge is 400 - 400 / 4 = 300. In the far corner
// 780 + 260 = 1040, so the part never passes the edge. AMPLIF 0 and 8 both give zoom 0, which
// shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Video, Magnifier,
    ::testing::Values(ZoomCase{"1", 500, 300, {0, 0, 1040, 700}}, ZoomCase{"2", 0, 0, {0, 0, 520, 350}},
                      ZoomCase{"4", 400, 200, {300, 150, 260, 175}}, ZoomCase{"4", 1040, 700, {780, 525, 260, 175}},
                      ZoomCase{"0", 400, 200, {0, 0, -1, 0}}, ZoomCase{"8", 400, 200, {0, 0, -1, 0}}));

TEST_F(ConsoleTest, MagnifierFollowsThePointerAndReleaseRepaints) {
  WriteIni("[VIDEO]\nAMPLIF=2\n");
  gncrt::InitConsole();
  platform::Message m;
  // Emptied so that the message peeked at after the release is the one the release caused.
  while (platform::PeekMessage(m)) {
  }
  Mouse(platform::MsgType::MouseDown, 100, 100);
  Mouse(platform::MsgType::MouseMove, 200, 100);
  // At zoom 2 the pointer at 200, 100 gives 200 - 100 = 100 and 100 - 50 = 50.
  EXPECT_EQ(Memory().snapshot_src, (platform::Rect{100, 50, 520, 350}));
  Mouse(platform::MsgType::MouseDown, 0, 0);  // already on: no new snapshot
  // One draw for the first press and one for the move.
  EXPECT_EQ(Memory().snapshot_draws, 2);
  Mouse(platform::MsgType::MouseUp, 200, 100);
  EXPECT_FALSE(Memory().snapshot);
  ASSERT_TRUE(platform::PeekMessage(m));
  EXPECT_EQ(m.type, platform::MsgType::Paint);
  // With the button up the pointer no longer draws, so the count stays at 2.
  Mouse(platform::MsgType::MouseMove, 300, 100);
  EXPECT_EQ(Memory().snapshot_draws, 2);
}

TEST_F(ConsoleTest, FixedColoursKeepTextBackground) {
  WriteIni("[VIDEO]\nCORESFIXAS=S\n");
  // The window is not opened here, so the setting has to take effect without InitConsole.
  gncrt::TextBackground(3);
  EXPECT_EQ(gncrt::TextAttr(), 15);
  SetUp();
  gncrt::TextBackground(3);
  // Background 3 over the default letter 15: 3 * 16 + 15 = 0x3F.
  EXPECT_EQ(gncrt::TextAttr(), 0x3F);
}

TEST_F(ConsoleTest, ExitProcedureMarksTheWindow) {
  gncrt::InitConsole();
  gncrt::RunExitProcedure();
  EXPECT_EQ(Memory().title, "Programa terminado");
  // With the check off, system keys are translated like others, but the window's own procedure is
  // gone too, so a character sent now reaches no queue.
  EXPECT_FALSE(gncrt::CheckBreak());
  EXPECT_FALSE(gncrt::WindowProcedureInPlace());
  // The default procedure queues no keys.
  gncrt::DispatchMessage({platform::MsgType::Char, 'a', 0, 0});
  EXPECT_EQ(gncrt::Console().key_count, 0);
}

TEST_F(ConsoleTest, NoExitProcedureWithoutTheWindow) {
  // InitConsole has not run, so there is no window to mark: the break check stays on and the title
  // is left alone.
  gncrt::RunExitProcedure();
  EXPECT_TRUE(gncrt::CheckBreak());
  EXPECT_NE(Memory().title, "Programa terminado");
}

}  // namespace
