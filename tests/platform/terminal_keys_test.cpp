// Key sequences of a text terminal decoded with terminfo: each form a
// terminal sends, modified keys, Alt as an Esc prefix, sequences that
// arrive in pieces, a lone Esc, and sequences the program does not know.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace {

using platform::terminal::KeyDecoder;
using platform::terminal::TermKey;
using namespace platform;

KeyDecoder Decoder(const std::string& term) {
  int fd = open("/dev/null", O_WRONLY);
  KeyDecoder d;
  d.LoadTerminals({term, "xterm", "vt220", "linux"}, fd);
  close(fd);
  return d;
}

std::vector<TermKey> Decode(KeyDecoder& d, const std::string& bytes) {
  std::vector<TermKey> out;
  d.Feed(bytes, &out);
  d.Flush(&out);
  return out;
}

struct Row {
  const char* term;
  std::string bytes;
  TermKey want;
};

TEST(TerminalKeys, EachFormGivesItsKey) {
  const uint32_t C = ModCtrl, A = ModAlt, S = ModShift;
  const Row rows[] = {
      {"xterm-256color", "\x1bOP", {VK_F1, 0, -1}},
      {"xterm-256color", "\x1b[24~", {VK_F12, 0, -1}},
      {"xterm-256color", "\x1b[1;2P", {VK_F1, S, -1}},
      {"xterm-256color", "\x1b[1;5P", {VK_F1, C, -1}},
      {"xterm-256color", "\x1b[20;7~", {VK_F1 + 8, C | A, -1}},  // Ctrl+Alt+F9, from the Shift form
      {"xterm-256color", "\x1b[24;6~", {VK_F12, C | S, -1}},
      {"xterm-256color", "\x1bOA", {VK_UP, 0, -1}},
      {"xterm-256color", "\x1b[A", {VK_UP, 0, -1}},  // outside keypad mode
      {"xterm-256color", "\x1b[1;5D", {VK_LEFT, C, -1}},
      {"xterm-256color", "\x1b[1;3C", {VK_RIGHT, A, -1}},
      {"xterm-256color", "\x1bOH", {VK_HOME, 0, -1}},
      {"xterm-256color", "\x1b[1;5F", {VK_END, C, -1}},
      {"xterm-256color", "\x1b[5;5~", {VK_PRIOR, C, -1}},
      {"xterm-256color", "\x1b[2;2~", {VK_INSERT, S, -1}},
      {"xterm-256color", "\x1b[3~", {VK_DELETE, 0, -1}},
      {"xterm-256color", "\x1b[Z", {VK_TAB, S, -1}},
      {"xterm-256color", "\x1b[[C", {VK_F1 + 2, 0, -1}},  // the Linux console's F3 reaches xterm users too
      {"linux", "\x1b[[A", {VK_F1, 0, -1}},
      {"linux", "\x1b[[E", {VK_F1 + 4, 0, -1}},
      {"linux", "\x1b[1~", {VK_HOME, 0, -1}},
      {"linux", "\x1b[4~", {VK_END, 0, -1}},
      {"linux", "\x1b[25~", {0, 0, -1}},  // F13 of the console: no key here
      {"vt220", "\x1b[1~", {VK_HOME, 0, -1}},
      {"vt220", "\x1bOS", {VK_F4, 0, -1}},
      {"xterm-256color", "\x1bx", {'X', A, -1}},
      {"xterm-256color", "\x1b\x18", {'X', C | A, -1}},
      {"xterm-256color", "\x1b\x1bOP", {VK_F1, A, -1}},
      {"xterm-256color", "a", {'A', 0, 'a'}},
      {"xterm-256color", "A", {'A', S, 'A'}},
      {"xterm-256color", "\xc3\xa9", {VK_OEM_7, 0, 0xE9}},  // é in UTF-8
      {"xterm-256color", "\xc3\xa7", {VK_OEM_1, 0, 0xE7}},  // ç
      {"xterm-256color", "\r", {VK_RETURN, 0, 13}},
      {"xterm-256color", "\n", {VK_RETURN, C, 10}},
      {"xterm-256color", "\x7f", {VK_BACK, 0, 8}},
      {"xterm-256color", "\x08", {VK_BACK, C, 127}},
      {"xterm-256color", "\x0b", {'K', C, 11}},
      {"xterm-256color", "\x11", {VK_CANCEL, C, -1}},  // Ctrl+Q: the break key
      // Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_ as the window gives them.
      {"xterm-256color", "\x1c", {VK_OEM_7, C, 28}},
      {"xterm-256color", "\x1d", {VK_OEM_5, C, 29}},
      {"xterm-256color", "\x1e", {VK_OEM_7, C, 30}},
      {"xterm-256color", "\x1f", {VK_OEM_MINUS, C | S, 31}},
  };
  for (const Row& r : rows) {
    KeyDecoder d = Decoder(r.term);
    std::vector<TermKey> got = Decode(d, r.bytes);
    std::vector<TermKey> want;
    if (r.want.vk) want.push_back(r.want);
    ASSERT_EQ(got.size(), want.size()) << r.term << " " << testing::PrintToString(r.bytes);
    if (!want.empty()) {
      EXPECT_EQ(got[0].vk, want[0].vk) << r.term << " " << testing::PrintToString(r.bytes);
      EXPECT_EQ(got[0].mods, want[0].mods) << r.term << " " << testing::PrintToString(r.bytes);
      EXPECT_EQ(got[0].ch, want[0].ch) << r.term << " " << testing::PrintToString(r.bytes);
    }
  }
}

TEST(TerminalKeys, PiecesLoneEscAndUnknownSequences) {
  KeyDecoder d = Decoder("xterm-256color");
  std::vector<TermKey> out;
  // A sequence cut in two waits for its rest.
  d.Feed("\x1b[1;", &out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.Pending());
  d.Feed("5D", &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].vk, VK_LEFT);
  EXPECT_EQ(out[0].mods, static_cast<uint32_t>(ModCtrl));
  // A lone Esc is the Esc key once nothing more comes; two are two.
  out.clear();
  d.Feed("\x1b", &out);
  EXPECT_TRUE(out.empty());
  d.Flush(&out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].vk, VK_ESCAPE);
  EXPECT_EQ(out[0].ch, 27);
  out.clear();
  d.Feed("\x1b\x1b", &out);
  d.Flush(&out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].vk, VK_ESCAPE);
  // A control sequence nobody named (bracketed paste) is dropped whole,
  // and the keys around it stay.
  out.clear();
  d.Feed("a\x1b[200~b", &out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ch, 'a');
  EXPECT_EQ(out[1].ch, 'b');
  // A burst of keys typed ahead.
  out.clear();
  d.Feed("\x1bOA\x1bOB\r", &out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].vk, VK_UP);
  EXPECT_EQ(out[1].vk, VK_DOWN);
  EXPECT_EQ(out[2].vk, VK_RETURN);
}

TEST(TerminalKeys, ALatin1TerminalTypesOneByteACharacter) {
  KeyDecoder d = Decoder("linux");
  d.SetUtf8(false);
  std::vector<TermKey> got = Decode(d, "\xe9\xe7");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ch, 0xE9);
  EXPECT_EQ(got[1].ch, 0xE7);
}

TEST(TerminalKeys, PaletteColoursMapBackToTheirNumbers) {
  // The console's colours come to the terminal surface as RGB.
  EXPECT_EQ(platform::terminal::PaletteIndex({0, 0, 0}), 0);
  EXPECT_EQ(platform::terminal::PaletteIndex({0, 0, 255}), 1);
  EXPECT_EQ(platform::terminal::PaletteIndex({68, 34, 34}), 6);
  EXPECT_EQ(platform::terminal::PaletteIndex({192, 192, 192}), 7);
  EXPECT_EQ(platform::terminal::PaletteIndex({255, 255, 255}), 15);
}

}  // namespace
