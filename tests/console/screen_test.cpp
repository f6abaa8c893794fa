// The screen, the cursor, the key queue and line reading, in-process on
// the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/GnCrt.h"
#include "platform/clipboard.h"
#include "platform/headless/headless.h"
#include "platform/headless/surface.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

using gncrt::Console;

// Writes text and posts keys as a program and its user would, then reads back the screen cells,
// the cursor and the lines typed. The platform starts once for the suite, and SetUp empties the
// key queue and clears the screen before each test. It does not set the text attribute, so a test
// that changes it puts it back. Keys are posted as platform messages and turn into queue bytes
// when KeyPressed, ReadKey or ReadBuf fetch them.
class Screen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::Options o;
    o.headless = true;
    std::string error;
    ASSERT_TRUE(platform::Init(o, &error)) << error;
  }
  void SetUp() override {
    gncrt::ClearKeys();
    gncrt::ClrScr();
  }
  // Columns and rows count from 1. Trailing blanks are cut, so an untouched row compares equal to
  // "".
  static std::string Row(int y) {
    std::string s;
    for (int x = 1; x <= 80; ++x) s += static_cast<char>(gncrt::ScreenChar(x, y));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static void Write(const std::string& s) { gncrt::WriteText(s); }
  static void PostChar(uint8_t c) { platform::PostMessage({platform::MsgType::Char, c, 0, 0}); }
  static void PostKey(uint32_t vk) { platform::PostMessage({platform::MsgType::KeyDown, vk, 0, 0}); }
};

TEST_F(Screen, EightiethCharacterStaysOnTheRowAndTheNextWraps) {
  Write(std::string(80, 'x'));
  // Column 81 means the row is full and the wrap is still owed; it is carried out when the next
  // character comes.
  EXPECT_EQ(gncrt::WhereX(), 81);
  EXPECT_EQ(gncrt::WhereY(), 1);
  EXPECT_EQ(Row(2), "");
  Write("y");
  EXPECT_EQ(gncrt::WhereX(), 2);
  EXPECT_EQ(gncrt::WhereY(), 2);
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  EXPECT_EQ(Row(2), "y");
}

TEST_F(Screen, LineFeedOnTheBottomRowScrollsOneRow) {
  // The 25th line has no line feed, since that one would already scroll the screen.
  for (int i = 1; i <= 25; ++i) Write("linha " + std::to_string(i) + (i < 25 ? "\n" : ""));
  EXPECT_EQ(gncrt::WhereY(), 25);
  uint8_t attr_before = gncrt::TextAttr();
  // Changed just before the scroll, so the new bottom row shows which attribute was used to blank
  // it.
  gncrt::TextAttr() = 0x1E;
  Write("\n");
  EXPECT_EQ(gncrt::WhereY(), 25);
  EXPECT_EQ(gncrt::WhereX(), 1);
  EXPECT_EQ(Row(1), "linha 2");
  EXPECT_EQ(Row(24), "linha 25");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(gncrt::ScreenAttr(1, 25), 0x1E) << "the freed row takes the current attribute";
  gncrt::TextAttr() = attr_before;
}

TEST_F(Screen, ControlBytes) {
  // The length 5 is given because the text holds a zero byte, where a plain C string would end.
  // The "b" after \x1a is a literal of its own, or it would be read as another hex digit.
  struct Case {
    const char* name;
    std::string text;
    std::string row;
    int x;
  } cases[] = {
      {"backspace at column 1 does nothing", "\b", "", 1},
      {"backspace blanks the cell it moves onto", "abc\b", "ab", 3},
      {"carriage return goes to column 1", "abc\rX", "Xbc", 2},
      {"tab, form feed and Ctrl+Z show nothing",
       "a\t\f\x1a"
       "b",
       "ab", 3},
      {"bytes 0 to 6 are ignored", std::string("a\0\1\6b", 5), "ab", 3},
  };
  for (const Case& c : cases) {
    gncrt::ClrScr();
    Write(c.text);
    EXPECT_EQ(Row(1), c.row) << c.name;
    EXPECT_EQ(gncrt::WhereX(), c.x) << c.name;
    EXPECT_EQ(gncrt::WhereY(), 1) << c.name;
  }
}

TEST_F(Screen, CarriageReturnRedrawsWhatIsWrittenAfterIt) {
  // The window must show what the cells hold, not only the screen arrays.
  Write("abcdef");
  Write("\rXY");
  const auto& w = platform::headless::Memory();
  // Checked with ASSERT because the cells are indexed next.
  ASSERT_GE(w.cols, 3);
  EXPECT_EQ(w.cells[0].ch, 'X');
  EXPECT_EQ(w.cells[1].ch, 'Y');
  EXPECT_EQ(w.cells[2].ch, 'c');
}

TEST_F(Screen, GotoXYClampsToTheWindow) {
  gncrt::GotoXY(0, 0);
  EXPECT_EQ(gncrt::WhereX(), 1);
  EXPECT_EQ(gncrt::WhereY(), 1);
  gncrt::GotoXY(200, 200);
  EXPECT_EQ(gncrt::WhereX(), 80);
  EXPECT_EQ(gncrt::WhereY(), 25);
  gncrt::GotoXY(10, 3);
  Write("z");
  EXPECT_EQ(gncrt::ScreenChar(10, 3), 'z');
}

// From column 3 on, c to f are blanked; a and b stay.
TEST_F(Screen, ClrEolBlanksToTheRightEdgeAndKeepsTheCursor) {
  Write("abcdef");
  gncrt::GotoXY(3, 1);
  gncrt::ClrEol();
  EXPECT_EQ(Row(1), "ab");
  EXPECT_EQ(gncrt::WhereX(), 3);
}

TEST_F(Screen, KeyPressedNeverConsumes) {
  PostChar('q');
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(gncrt::KeyPressed());
  EXPECT_EQ(gncrt::ReadKey(), 'q');
  EXPECT_FALSE(gncrt::KeyPressed());
}

TEST_F(Screen, ReadBufTakesTheArrowCodeAsACharacter) {
  // Up is 0 and 72: the 0 is ignored, 72 is "H". Backspace at the start is
  // silent; Esc and Tab are ignored inside a line.
  PostChar(8);
  PostKey(platform::VK_UP);
  PostChar(27);
  PostChar(9);
  PostChar('i');
  PostChar(13);
  uint8_t buf[128];
  uint16_t n = gncrt::ReadBuf(buf, sizeof buf);
  // Two characters and the CR LF pair, which ReadBuf stores and counts.
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "Hi\r\n");
  EXPECT_EQ(Row(1), "Hi");
  EXPECT_EQ(gncrt::WhereY(), 2) << "the line ends with a line break on the screen";
}

TEST_F(Screen, ReadBufKeepsTheFirst126Characters) {
  // A typist's 130 letters, one per millisecond of virtual time, then Enter.
  uint64_t t = platform::headless::Now();
  std::string typed;
  for (int i = 0; i < 130; ++i) {
    char c = static_cast<char>('a' + i % 26);
    typed += c;
    // Scheduled one by one so the letters arrive while ReadBuf waits. The character is captured by
    // value because the call runs after this loop has ended.
    platform::headless::Schedule(t + 1 + i, [c] { PostChar(static_cast<uint8_t>(c)); });
  }
  platform::headless::Schedule(t + 200, [] { PostChar(13); });
  uint8_t buf[128];
  uint16_t n = gncrt::ReadBuf(buf, sizeof buf);
  // Two of the 128 places are kept for CR and LF, which leaves 126 for text.
  ASSERT_EQ(n, 128);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 126), typed.substr(0, 126));
  EXPECT_EQ(buf[126], 13);
  EXPECT_EQ(buf[127], 10);
  EXPECT_EQ(Row(1), typed.substr(0, 80));
  EXPECT_EQ(Row(2), typed.substr(80, 46)) << "the rest is neither shown nor stored";

  gncrt::ClrScr();
  for (unsigned char c : std::string("abcdef")) PostChar(c);
  PostChar(13);
  // 5 - 2 = 3 letters fit; d, e and f are dropped, but Enter still ends the line.
  uint8_t small[5];
  n = gncrt::ReadBuf(small, sizeof small);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small), 3), "abc");
  EXPECT_EQ(Row(1), "abc") << "a short buffer takes size - 2 characters";
}

TEST_F(Screen, PasteCopiesWhatFitsWithATerminatingZero) {
  platform::Clip().Put("abcdef");
  char buf[8];
  // Filled with 'X' so that a missing terminating zero shows up in the comparison.
  memset(buf, 'X', sizeof buf);
  // The size counts the zero: 4 gives three characters.
  gncrt::PasteFromClipboard(buf, 4);
  EXPECT_STREQ(buf, "abc");
  gncrt::PasteFromClipboard(buf, 8);
  EXPECT_STREQ(buf, "abcdef");
  memset(buf, 'X', sizeof buf);
  gncrt::PasteFromClipboard(buf, 0);
  EXPECT_EQ(buf[0], 'X') << "size 0 leaves the buffer alone";
  gncrt::CopyToClipboard("novo");
  gncrt::PasteFromClipboard(buf, 8);
  EXPECT_STREQ(buf, "novo");
}

TEST_F(Screen, KeyQueueTakesWholeEntriesOnly) {
  for (int i = 0; i < 63; ++i) ASSERT_TRUE(gncrt::QueueKey('a'));
  // The refused pair leaves nothing behind, not even its first byte, so 'b' can still take the
  // 64th place.
  EXPECT_FALSE(gncrt::QueueKey2(0, 59)) << "a two-byte key needs two free places";
  EXPECT_TRUE(gncrt::QueueKey('b'));
  EXPECT_FALSE(gncrt::QueueKey('c'));
  EXPECT_EQ(Console().key_count, 64);
}

}  // namespace
