// Key messages to key queue bytes, and the Braille chord modes.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/wavhdr.h"

namespace {
using consoletest::ConsoleTest;
using platform::MsgType;
namespace vk = platform;

// Feeds hand-made key messages through the console's dispatcher and compares the bytes left in the
// key queue. Press plays ordinary strokes, while Down, Up and Chord play Braille chords, which
// need several keys held at once. Two tables cover the plain translation and the chord modes;
// single tests cover order of release, a full queue, switching modes and the state kept between
// chords. The last tests need no console: they check the wave image of a tone byte by byte.
constexpr uint32_t C = platform::ModCtrl, A = platform::ModAlt, S = platform::ModShift;

// One key as Windows reports it: key down (or system key down), the
// character message if the key makes one, key up.
struct Stroke {
  uint32_t vk;
  uint32_t mods;
  int ch;  // -1: no character message
};

// Alt without Ctrl makes a system key, and so does F10 with any modifiers. Ctrl+Alt counts as an
// ordinary key, which is why the Ctrl+Alt rows of the table arrive as KeyDown and not SysKeyDown.
void Press(const Stroke& k) {
  bool sys = ((k.mods & A) && !(k.mods & C)) || k.vk == vk::VK_F10;
  gncrt::DispatchMessage({sys ? MsgType::SysKeyDown : MsgType::KeyDown, k.vk, 0, k.mods});
  // The character goes between key down and key up, so a Ctrl+Alt key that also has a character
  // queues its code first: Q with '@' gives 0, 16, '@'.
  if (k.ch >= 0)
    gncrt::DispatchMessage({sys ? MsgType::SysChar : MsgType::Char, static_cast<uint32_t>(k.ch), 0, k.mods});
  gncrt::DispatchMessage({sys ? MsgType::SysKeyUp : MsgType::KeyUp, k.vk, 0, k.mods});
}

struct KeyCase {
  const char* name;
  std::vector<Stroke> strokes;
  // At most 64, the size of the queue: QueuesTheseBytes erases this many bytes from the front, so
  // they must all have been taken.
  int prefill;                // bytes already queued
  std::vector<int> expected;  // what the strokes add
};

class KeyTable : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, QueuesTheseBytes) {
  const KeyCase& c = GetParam();
  for (int i = 0; i < c.prefill; ++i) gncrt::QueueKey('x');
  for (const Stroke& s : c.strokes) Press(s);
  std::vector<int> q = Queue();
  // Dropping the filler leaves just what the strokes added; an empty result after a prefill of 63
  // means the key was refused.
  q.erase(q.begin(), q.begin() + c.prefill);
  EXPECT_EQ(q, c.expected);
}

// Keys without a character queue two bytes, 0 and a code. F1 is 59 and F12 is 59 + 11 = 70; with
// Ctrl they are 94 and 94 + 11 = 105. The queue holds 64 bytes and a pair goes in whole or not at
// all: after 62 bytes F1 fits, after 63 it is dropped, though a single character still fits.
// Ctrl+H and Ctrl+M arrive as 8 and 13 but are queued as 127 and 10, which keeps them apart from
// Backspace and Enter.
const KeyCase kKeyCases[] = {
    {"F1", {{vk::VK_F1, 0, -1}}, 0, {0, 59}},
    {"CtrlF1", {{vk::VK_F1, C, -1}}, 0, {0, 94}},
    {"ShiftF1", {{vk::VK_F1, S, -1}}, 0, {0, 59}},
    {"F12", {{vk::VK_F12, 0, -1}}, 0, {0, 70}},
    {"CtrlF12", {{vk::VK_F12, C, -1}}, 0, {0, 105}},
    {"CtrlInsert", {{vk::VK_INSERT, C, -1}}, 0, {0, 255}},
    {"ShiftInsert", {{vk::VK_INSERT, S, -1}}, 0, {0, 254}},
    {"CtrlShiftInsert", {{vk::VK_INSERT, C | S, -1}}, 0, {0, 255}},
    {"CtrlDelete", {{vk::VK_DELETE, C, -1}}, 0, {0, 83}},
    {"ShiftDeleteHasNoShiftCode", {{vk::VK_DELETE, S, -1}}, 0, {0, 83}},
    {"Arrows",
     {{vk::VK_UP, 0, -1}, {vk::VK_DOWN, 0, -1}, {vk::VK_LEFT, 0, -1}, {vk::VK_RIGHT, 0, -1}},
     0,
     {0, 72, 0, 80, 0, 75, 0, 77}},
    {"CtrlArrows",
     {{vk::VK_UP, C, -1}, {vk::VK_DOWN, C, -1}, {vk::VK_LEFT, C, -1}, {vk::VK_RIGHT, C, -1}},
     0,
     {0, 113, 0, 114, 0, 115, 0, 116}},
    {"HomeEndPages",
     {{vk::VK_HOME, 0, -1}, {vk::VK_END, C, -1}, {vk::VK_PRIOR, C, -1}, {vk::VK_NEXT, 0, -1}},
     0,
     {0, 71, 0, 117, 0, 132, 0, 81}},
    {"CtrlAltA", {{'A', C | A, -1}}, 0, {0, 30}},
    {"CtrlAltZ", {{'Z', C | A, -1}}, 0, {0, 44}},
    {"CtrlAlt0", {{'0', C | A, -1}}, 0, {0, 129}},
    {"CtrlAlt9", {{'9', C | A, -1}}, 0, {0, 128}},
    // A character reported with Ctrl+Alt (AltGr as Windows reports it) comes after the key's code.
    {"CtrlAltWithItsCharacter", {{'Q', C | A, '@'}}, 0, {0, 16, '@'}},
    {"CtrlAltF1IsCtrlF1", {{vk::VK_F1, C | A, -1}}, 0, {0, 94}},
    {"AltLeft", {{vk::VK_LEFT, A, -1}}, 0, {0, 75}},
    {"AltRight", {{vk::VK_RIGHT, A, -1}}, 0, {0, 77}},
    {"AltX", {{'X', A, 'x'}}, 0, {}},
    {"AltUp", {{vk::VK_UP, A, -1}}, 0, {}},
    {"F10", {{vk::VK_F10, 0, -1}}, 0, {}},
    {"Letter", {{'A', 0, 'a'}, {'A', S, 'A'}}, 0, {'a', 'A'}},
    {"CodePageCharacter", {{vk::VK_OEM_1, 0, 0xE7}}, 0, {0xE7}},
    {"Backspace", {{vk::VK_BACK, 0, 8}}, 0, {8}},
    {"CtrlBackspace", {{vk::VK_BACK, C, 127}}, 0, {127}},
    {"CtrlH", {{'H', C, 8}}, 0, {127}},
    {"Enter", {{vk::VK_RETURN, 0, 13}}, 0, {13}},
    {"CtrlEnter", {{vk::VK_RETURN, C, 10}}, 0, {10}},
    {"CtrlM", {{'M', C, 13}}, 0, {10}},
    {"CtrlA", {{'A', C, 1}}, 0, {1}},
    {"EscTab", {{vk::VK_ESCAPE, 0, 27}, {vk::VK_TAB, 0, 9}}, 0, {27, 9}},
    {"PauseAloneNothing", {{vk::VK_PAUSE, 0, -1}}, 0, {}},
    {"ExtendedNeedsTwoPlaces", {{vk::VK_F1, 0, -1}}, 63, {}},
    {"ExtendedFillsTheLastTwo", {{vk::VK_F1, 0, -1}}, 62, {0, 59}},
    {"CtrlAltNeedsTwoPlaces", {{'A', C | A, -1}}, 63, {}},
    {"CharacterTakesTheLastPlace", {{'A', 0, 'a'}}, 63, {'a'}},
    {"FullQueueDropsCharacters", {{'A', 0, 'a'}, {vk::VK_RETURN, 0, 13}}, 64, {}},
};

// The name field becomes part of the test's name, so names within the table must be unique.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Alt+F4 is the platform's: the window is asked to close.
TEST_F(ConsoleTest, AltF4AsksToClose) {
  Press({vk::VK_F4, A, -1});
  platform::Message m;
  // SetUp emptied the message queue, so the message found here comes from the keystroke.
  ASSERT_TRUE(platform::PeekMessage(m));
  EXPECT_EQ(m.type, MsgType::Close);
  EXPECT_TRUE(Queue().empty());
}

// With the break check off (after the exit procedure) every system key
// is translated.
TEST_F(ConsoleTest, SystemKeysTranslatedWithoutBreakCheck) {
  // In the table, with the check on, Alt+Up and F10 queue nothing.
  gncrt::SetCheckBreak(false);
  Press({vk::VK_UP, A, -1});
  Press({vk::VK_F10, 0, -1});
  Press({vk::VK_CANCEL, C, -1});
  // Up gives 0, 72 and F10 gives 0, 68, that is 59 + 9. Ctrl with the Cancel key adds no bytes.
  EXPECT_EQ(Queue(), (std::vector<int>{0, 72, 0, 68}));
}

// Braille: chords of F D S J K L and Space.
void Down(uint32_t key) {
  gncrt::DispatchMessage({MsgType::KeyDown, key, 0, 0});
  // Letters and Space also bring their character message, as a real keyboard would, so the tests
  // show that the chord modes keep that character out of the queue. Adding 32 makes the lower-case
  // letter: 'F' is 70 and becomes 102, 'f'.
  if ((key >= 'A' && key <= 'Z') || key == vk::VK_SPACE)
    gncrt::DispatchMessage({MsgType::Char, key == vk::VK_SPACE ? ' ' : key + 32, 0, 0});
}
void Up(uint32_t key) { gncrt::DispatchMessage({MsgType::KeyUp, key, 0, 0}); }

// Dots as the six keys: "126" presses F D L together.
void Chord(const std::string& dots, bool space = false) {
  // Indexed by dot number less one, so dots 1 to 3 are F, D, S and dots 4 to 6 are J, K, L.
  static const char kKeys[] = {'F', 'D', 'S', 'J', 'K', 'L'};
  std::vector<uint32_t> keys;
  if (space) keys.push_back(vk::VK_SPACE);
  // For "126" the indexes are 0, 1 and 5, giving F, D and L. A digit outside 1 to 6 would read
  // beyond the array.
  for (char d : dots) keys.push_back(static_cast<uint32_t>(kKeys[d - '1']));
  // All keys go down before the first comes up; releasing one in between could end the chord early
  // and split it in two.
  for (uint32_t k : keys) Down(k);
  for (uint32_t k : keys) Up(k);
}

struct BrailleCase {
  const char* name;
  int mode;
  std::vector<std::string> chords;  // "S" prefix: with the space bar; "" alone: Space alone
  std::vector<int> expected;
};

class BrailleTable : public ConsoleTest, public ::testing::WithParamInterface<BrailleCase> {};

TEST_P(BrailleTable, Gives) {
  const BrailleCase& c = GetParam();
  // Set directly, so the case begins in its mode without going through SetBrailleMode or the
  // Ctrl+Alt+F11 keys.
  gncrt::Braille().mode = c.mode;
  for (const std::string& ch : c.chords) {
    // The whole word is compared first and means the space bar with no dots. A capital S is a
    // prefix instead: "S125" holds Space with dots 1, 2 and 5 and gives 8.
    if (ch == "space")
      Chord("", true);
    else if (ch[0] == 'S')
      Chord(ch.substr(1), true);
    else
      Chord(ch);
  }
  EXPECT_EQ(Queue(), c.expected);
}

// In mode 2 the chords 3456 and 46 are signs that queue nothing themselves. After 3456, chords 1
// and 12 give '1' and '2' until one that is no digit, such as 5, ends the number: 3456, 1, 5, 1
// gives '1', '~', 'a'. One 46 raises the next letter alone; two in a row hold capitals until a
// space. In mode 1 the same chords are just the characters '#' and '{'.
const BrailleCase kBrailleCases[] = {
    {"E_circumflex", 1, {"126"}, {0xEA}},
    {"E_acute", 1, {"123456"}, {0xE9}},
    {"SpaceAlone", 1, {"space"}, {' '}},
    {"SpaceWithDot1", 1, {"S1"}, {1}},
    {"SpaceWithH_Backspace", 1, {"S125"}, {8}},
    {"SpaceWithM_Enter", 1, {"S134"}, {13}},
    {"Mode1HasNoSigns", 1, {"3456", "1", "46", "1"}, {'#', 'a', '{', 'a'}},
    {"Number12", 2, {"3456", "1", "12"}, {'1', '2'}},
    {"NumberJ0AndApostrophe", 2, {"3456", "245", "3"}, {'0', '.'}},
    {"TildeEndsNumber", 2, {"3456", "1", "5", "1"}, {'1', '~', 'a'}},
    {"CapitalA", 2, {"46", "1", "1"}, {'A', 'a'}},
    {"CapsLockAB", 2, {"46", "46", "1", "12", "space", "1"}, {'A', 'B', ' ', 'a'}},
    {"CapitalPlainInMode1", 1, {"46", "1"}, {'{', 'a'}},
};

INSTANTIATE_TEST_SUITE_P(Braille, BrailleTable, ::testing::ValuesIn(kBrailleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ChordCompletesOnlyWhenTheLastKeyIsReleased) {
  gncrt::Braille().mode = 1;
  Down('F');
  Down('D');
  Down('L');
  Up('L');
  Up('F');
  // D is still held, so nothing may be queued yet.
  EXPECT_TRUE(Queue().empty());
  Up('D');
  // The dots of L and F count although those keys came up first: the chord gathers what was
  // pressed, not what is still down at the end.
  EXPECT_EQ(Queue(), (std::vector<int>{0xEA}));
  // The next chord starts empty.
  Down('F');
  Up('F');
  EXPECT_EQ(Queue(), (std::vector<int>{0xEA, 'a'}));
}

TEST_F(ConsoleTest, OrdinaryLetterInBrailleModeGivesABlank) {
  gncrt::Braille().mode = 1;
  Down('Q');
  Up('Q');
  // Q is not a chord key. Its key down, character and key up together leave one blank, and the 'q'
  // itself is not queued.
  EXPECT_EQ(Queue(), (std::vector<int>{' '}));
}

TEST_F(ConsoleTest, BrailleModeLeavesOtherKeys) {
  gncrt::Braille().mode = 2;
  Press({vk::VK_F1, 0, -1});
  Press({vk::VK_RETURN, 0, 13});
  Press({'1', 0, '1'});
  // Ctrl makes the letters ordinary keys again.
  Press({'F', C, 6});
  // F1 gives the pair 0, 59; Enter, the digit and Ctrl+F pass as their own characters. The digit
  // key is plain text here and has nothing to do with dot 1.
  EXPECT_EQ(Queue(), (std::vector<int>{0, 59, 13, '1', 6}));
}

TEST_F(ConsoleTest, NonChordKeyUpClearsSigns) {
  gncrt::Braille().mode = 2;
  Chord("3456");
  Chord("46");
  EXPECT_TRUE(gncrt::Braille().number);
  EXPECT_TRUE(gncrt::Braille().capital);
  // A key up alone is enough, with no key down before it.
  Up(vk::VK_RETURN);
  EXPECT_FALSE(gncrt::Braille().number);
  EXPECT_FALSE(gncrt::Braille().capital);
  Chord("1");
  // With the number sign still set this would be '1', and with the capital sign 'A'.
  EXPECT_EQ(Queue(), (std::vector<int>{'a'}));
}

TEST_F(ConsoleTest, ChordDroppedWhenQueueFull) {
  gncrt::Braille().mode = 1;
  for (int i = 0; i < 64; ++i) gncrt::QueueKey('x');
  Chord("1");
  EXPECT_EQ(gncrt::Console().key_count, 64);
  // The dots are cleared even when the result finds no place; left over, they would mix into the
  // next chord.
  EXPECT_EQ(gncrt::Braille().chord, 0);
}

std::vector<std::string> Tones(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  // Takes lines that begin with "tone", thus both the starts and the "tone off" lines, in trace
  // order.
  for (const auto& l : trace)
    if (l.rfind("tone", 0) == 0) out.push_back(l);
  return out;
}

TEST_F(ConsoleTest, CtrlAltF11CyclesModesWithTonesAndF12TurnsOff) {
  uint64_t t0 = platform::headless::Now();
  std::vector<int> modes;
  for (int i = 0; i < 3; ++i) {
    Press({vk::VK_F11, C | A, -1});
    modes.push_back(gncrt::Braille().mode);
  }
  Press({vk::VK_F12, C | A, -1});
  modes.push_back(gncrt::Braille().mode);
  Press({vk::VK_F12, C | A, -1});  // already off: no tone
  // F11 goes from 0 to 1, then swaps between 2 and 1 without coming back to 0; turning off is left
  // to F12.
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 1, 0}));
  EXPECT_EQ(Tones(Trace()), (std::vector<std::string>{
                                "tone 800", "tone off", "tone 1600", "tone off",  // mode 1
                                "tone 800", "tone off", "tone 400", "tone off",   // mode 2
                                "tone 800", "tone off", "tone 1600", "tone off",  // mode 1
                                "tone 100", "tone off",                           // off
                            }));
  // Three mode changes of two tones and one tone for turning off make 7 tones of 200 ms, so 1400
  // ms pass on the virtual clock.
  EXPECT_EQ(platform::headless::Now() - t0, 7u * 200);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(ConsoleTest, SetBrailleModeAboveTwoIsOne) {
  gncrt::SetBrailleMode(3);
  EXPECT_EQ(gncrt::Braille().mode, 1);
  // Leftover state is planted by hand so that switching to mode 0 has something to clear.
  gncrt::Braille().chord = 5;
  gncrt::Braille().caps_lock = true;
  gncrt::SetBrailleMode(0);
  EXPECT_EQ(gncrt::Braille().chord, 0);
  EXPECT_FALSE(gncrt::Braille().caps_lock);
}

// The 800 Hz tone: cycles start at 44 + k * 11025 div 800, 6 samples of
// 96 then 160s up to the next start; the last sample is the midpoint.
TEST(ToneImage, Hz800ByteForByte) {
  std::vector<uint8_t> img = gncrt::ToneImage(800);
  ASSERT_EQ(img.size(), 44u + 10969u);
  EXPECT_EQ(std::string(img.begin(), img.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header plus the data.
  EXPECT_EQ(platform::ReadLe32(&img[4]), 10969u + 36);
  EXPECT_EQ(std::string(img.begin() + 8, img.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(platform::ReadLe16(&img[22]), 1);       // mono
  EXPECT_EQ(platform::ReadLe32(&img[24]), 11025u);  // rate
  EXPECT_EQ(platform::ReadLe16(&img[32]), 1);       // block align
  EXPECT_EQ(platform::ReadLe16(&img[34]), 8);
  EXPECT_EQ(platform::ReadLe32(&img[40]), 10969u);
  int cycles = 0, short_cycles = 0;
  for (int k = 0;; ++k) {
    // Multiplying before dividing keeps the rounding from adding up: the starts are 44, 57, 71, so
    // cycles last 13 or 14 samples.
    int s = 44 + k * 11025 / 800, next = 44 + (k + 1) * 11025 / 800;
    // The limit is 11012. Cycle 795 starts at 11000 and is written; cycle 796 would start at
    // 11013, which is also the size of the image.
    if (s > 11025 - 13) {
      EXPECT_EQ(s, 11013);  // the first start past the limit ends the data
      break;
    }
    ++cycles;
    short_cycles += next - s == 13;
    for (int i = s; i < next && i < static_cast<int>(img.size()); ++i) {
      // The last byte is tested first because it lies in the second half of a cycle and would
      // otherwise be expected as 160.
      int want = i == static_cast<int>(img.size()) - 1 ? 128 : i < s + 6 ? 96 : 160;
      ASSERT_EQ(img[i], want) << "byte " << i << " of cycle " << k;
    }
  }
  EXPECT_EQ(cycles, 796);
  // Both lengths must occur: if each cycle had 13 samples, the pitch would be too high.
  EXPECT_GT(short_cycles, 0);
  EXPECT_LT(short_cycles, cycles);
}

TEST(ToneImage, OtherFrequenciesEndOnTheMidpoint) {
  for (uint16_t f : {100, 400, 1600}) {
    std::vector<uint8_t> img = gncrt::ToneImage(f);
    // Whole samples in a cycle: 110, 27 and 6 for 100, 400 and 1600 Hz. The low half lasts p / 2
    // samples, so the byte at 44 + p / 2 is the first high one.
    int p = 11025 / f;
    size_t data = platform::ReadLe32(&img[40]);
    EXPECT_EQ(img.size(), 44 + data);
    EXPECT_EQ(img.back(), 128);
    EXPECT_GT(44 + data, static_cast<size_t>(11025 - p));
    EXPECT_EQ(img[44], 96);
    EXPECT_EQ(img[44 + p / 2], 160);
  }
}

}  // namespace
