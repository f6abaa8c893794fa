// Key sequences of a text terminal decoded with terminfo: each form a
// terminal sends, modified keys, Alt as an Esc prefix, sequences that
// arrive in pieces, a lone Esc, and sequences the program does not know;
// and what the screen sends for the cells it draws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/surface.h"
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

namespace {

// What the terminal surface sends for one row of cells, in UTF-8 or in
// Latin-1.
std::string Drawn(const std::string& cells, bool utf8) {
  setenv("LC_ALL", utf8 ? "C.UTF-8" : "pt_BR.ISO-8859-1", 1);
  int fd = memfd_create("drawn", 0);
  EXPECT_TRUE(terminal::LoadTerminfo("xterm-256color", fd));
  terminal::SetSurfaceOutput(fd, 80, 25);
  Surface* s = terminal::TerminalSurface();
  s->Create({});
  s->DrawText(0, 0, reinterpret_cast<const uint8_t*>(cells.data()), static_cast<int>(cells.size()), {255, 255, 255},
              {0, 0, 0});
  s->Update();
  unsetenv("LC_ALL");
  std::string out(1 << 16, '\0');
  ssize_t n = pread(fd, out.data(), out.size(), 0);
  close(fd);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// Typed or pasted, a byte the code page leaves undefined reaches the
// terminal as a visible '?', never as a C1 control (0x9D starts an OSC
// string, 0x90 a DCS): neither raw nor in UTF-8.
TEST(TerminalScreen, NoCellReachesTheTerminalAsAControl) {
  const std::pair<const char*, std::string> kRows[] = {
      {"0x81", "\x81"}, {"0x8D", "\x8D"}, {"0x8F", "\x8F"}, {"0x90", "\x90"},
      {"0x9D", "\x9D"}, {"C0 and DEL", "\x1b\x07\x7f"},
  };
  for (bool utf8 : {true, false}) {
    for (const auto& [name, bytes] : kRows) {
      std::string out = Drawn("a" + bytes + "b", utf8);
      std::string shown = "a" + std::string(bytes.size(), '?') + "b";
      EXPECT_NE(out.find(shown), std::string::npos) << name << (utf8 ? " in UTF-8" : " in Latin-1");
      for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        bool c1_raw = !utf8 && c >= 0x80 && c < 0xA0;
        bool c1_utf8 = utf8 && c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0;
        EXPECT_FALSE(c1_raw || c1_utf8) << name << " sent a C1 control at " << i;
      }
    }
  }
  // The code page's own letters in that range still show as themselves.
  EXPECT_NE(Drawn("\x80\x9C", true).find("€œ"), std::string::npos);
}

}  // namespace
