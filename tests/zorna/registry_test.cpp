// The registry file: which values count, and what a failure leaves alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tools/voicebuild.h"
#include "zorna/minireg.h"
#include "zorna_fixture.h"

namespace {
using platform::RegistryRoot;

// Checks registry lookups and writes against small .reg files made inside the test's own folder.
// Two files are in play: the user's, under config/garnel, and the installed one in the data root,
// which is consulted when the user's lacks a value. SetUp points GARNEL_DATA_ROOT at a folder of
// the test's own and TearDown restores it, so a machine's installed registry doesn't affect the
// results. The tests then write one or both files and compare what a read returns, and the last
// ones exercise the voice builder on the same data root.
class RegFile : public zornatest::Engine {
 protected:
  // The installed registry is the one of a data root of the test's own.
  void SetUp() override {
    // The base setup goes first because root_ is built from dir_; TearDown undoes things in the
    // reverse order.
    zornatest::Engine::SetUp();
    const char* old = std::getenv("GARNEL_DATA_ROOT");
    // Kept apart from the text so that a variable set to an empty string can be told from one that
    // was not set at all.
    had_root_ = old != nullptr;
    // Copied into a string because the pointer from getenv may no longer be valid after the setenv
    // below.
    if (old) old_root_ = old;
    root_ = dir_ + "/share/garnel";
    setenv("GARNEL_DATA_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    if (had_root_)
      setenv("GARNEL_DATA_ROOT", old_root_.c_str(), 1);
    else
      unsetenv("GARNEL_DATA_ROOT");
    zornatest::Engine::TearDown();
  }
  std::string root_, old_root_;
  bool had_root_ = false;
  // The value at path, or "(nada)" when the read fails.
  std::string Read(const std::string& path, RegistryRoot root = RegistryRoot::kLocalMachine) {
    // The result of the read is ignored on purpose: the marker survives only if a failed read
    // leaves the output string untouched, so that is checked too.
    std::string out = "(nada)";
    zorna::ReadRegistryString(root, path, &out);
    return out;
  }
};

struct RegCase {
  const char* name;
  std::string file;  // garnel.reg ("-": none)
  // The part after the last backslash names the value; a path ending in a backslash asks for the
  // key's default value, written "@" in the file.
  std::string path;
  std::string want;  // UTF-8; "(nada)": not found
};

TEST_F(RegFile, ReadsPlainStringsOnly) {
  const std::string head =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n";
  const std::string key = "SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\";
  for (const RegCase& c : {
           RegCase{"default value", head + "@=\"/usr/share/mbrola/br1/br1\"\n", key, "/usr/share/mbrola/br1/br1"},
           RegCase{"key in other letters", head + "@=\"x\"\n", "software\\tcts\\MBROLA\\Databases\\BR1\\", "x"},
           RegCase{"named value", head + "\"Caminho\"=\"C:\\\\mbrola\\\\br1\"\n", key + "caminho", "C:\\mbrola\\br1"},
           RegCase{"quotes inside", head + "@=\"a \\\"b\\\"\"\n", key, "a \"b\""},
           RegCase{"accents", head + "@=\"/dados/voz/ação\"\n", key, "/dados/voz/ação"},
           RegCase{"last one written", head + "@=\"velho\"\n" + head + "@=\"novo\"\n", key, "novo"},
           RegCase{"expandable string", head + "@=hex(2):43,00,3a,00,00,00\n", key, "(nada)"},
           RegCase{"number", head + "@=dword:00000001\n", key, "(nada)"},
           RegCase{"deleted key", head + "@=\"x\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n",
                   key, "(nada)"},
           RegCase{"other key", head + "@=\"x\"\n", "SOFTWARE\\TCTS\\Mbrola\\databases\\br3\\", "(nada)"},
           RegCase{"other root", "[HKEY_CURRENT_USER\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"x\"\n", key,
                   "(nada)"},
           RegCase{"missing value", head + "\"outro\"=\"x\"\n", key, "(nada)"},
           RegCase{"path without backslash", head + "@=\"x\"\n", "SOFTWARE", "(nada)"},
           RegCase{"no file", "-", key, "(nada)"},
       }) {
    std::string file = dir_ + "/config/garnel/garnel.reg";
    // The previous case has left its file behind, so this case must delete it to have none.
    if (c.file == "-")
      std::remove(file.c_str());
    else
      testsupport::WriteFile(file, c.file);
    // Values come back in code page 1252 and are converted before being compared with the UTF-8
    // text of the table.
    EXPECT_EQ(platform::Cp1252ToUtf8(Read(c.path)), c.want) << c.name;
  }
}

TEST_F(RegFile, ReadsAnExportInUtf16) {
  std::string text =
      "Windows Registry Editor Version "
      "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\BR4]\r\n@=\"C:"
      "\\\\mbrola\\\\br4\\\\br4\"\r\n";
  // The byte order mark for little-endian UTF-16. Adding a zero byte after each character below is
  // a valid encoding only because the text is plain ASCII.
  std::string utf16 = "\xFF\xFE";
  for (char ch : text) {
    utf16 += ch;
    utf16 += '\0';
  }
  Registry(utf16);
  EXPECT_EQ(Read("SOFTWARE\\TCTS\\Mbrola\\databases\\BR4\\"), "C:\\mbrola\\br4\\br4");
}

TEST_F(RegFile, WritesWhatItReadsBack) {
  // Writing takes the key and the value name separately, the empty name being the default value,
  // whereas reading takes both in one path.
  ASSERT_TRUE(platform::WriteRegistryString(RegistryRoot::kLocalMachine, "SOFTWARE\\TCTS\\Mbrola\\databases\\br1", "",
                                            platform::Utf8ToCp1252("/usr/share/mbrola/br1/br1 \"é\"")));
  EXPECT_EQ(platform::Cp1252ToUtf8(Read("SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\")),
            "/usr/share/mbrola/br1/br1 \"é\"");
  ASSERT_TRUE(
      platform::WriteRegistryString(RegistryRoot::kLocalMachine, "SOFTWARE\\TCTS\\Mbrola\\databases\\br3", "", "/b"));
  // Read again after the second write: adding br3 must keep br1. Here the raw byte E9, é in code
  // page 1252, is compared without conversion.
  EXPECT_EQ(Read("SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\"), "/usr/share/mbrola/br1/br1 \"\xE9\"");
  EXPECT_EQ(Read("SOFTWARE\\TCTS\\Mbrola\\databases\\br3\\"), "/b");
}

// A link planted where the old writer put its temporary file is not
// written through.
TEST_F(RegFile, ALinkBesideTheFileIsNotFollowed) {
  std::string victim = dir_ + "/.bashrc";
  testsupport::WriteFile(victim, "alias ls='ls --color'\n");
  Registry("");
  std::filesystem::create_symlink(victim, platform::RegistryFile() + ".novo");
  ASSERT_TRUE(platform::WriteRegistryString(RegistryRoot::kLocalMachine, "SOFTWARE\\TCTS\\Mbrola\\databases\\br1", "",
                                            "/b"));
  EXPECT_EQ(testsupport::ReadFile(victim), "alias ls='ls --color'\n");
  // symlink_status looks at the entry itself; a plain is_regular_file on the path would follow a
  // link and accept one.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(platform::RegistryFile())));
  EXPECT_EQ(Read("SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\"), "/b");
}

TEST_F(RegFile, AValueTheUsersFileLacksIsReadFromTheInstalledOne) {
  const std::string head = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n";
  const std::string key = "SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\";
  testsupport::WriteFile(root_ + "/garnel.reg", head + "@=\"/instalado\"\n");
  EXPECT_EQ(Read(key), "/instalado") << "no file of the user's";
  // The user's file now exists but holds only br3, which shows that the fallback is decided value
  // by value and not by whether the file exists.
  Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br3]\n@=\"/br3\"\n");
  EXPECT_EQ(Read(key), "/instalado") << "the user's file lacks the value";
  Registry(head + "@=\"/do-usuario\"\n");
  EXPECT_EQ(Read(key), "/do-usuario") << "the user's own comes first";
}

TEST_F(RegFile, TheVoiceBuilderAddsTheVoiceToTheDataRootOnlyWhenItLacksIt) {
  const std::string key = "SOFTWARE\\TCTS\\Mbrola\\databases\\br1\\";
  // Reads the data root's file directly, so a value in the user's registry can't hide what the
  // builder did or did not write.
  auto installed = [&] {
    std::string out = "(nada)";
    platform::ReadRegistryStringFrom(root_ + "/garnel.reg", RegistryRoot::kLocalMachine, key, &out);
    return out;
  };
  // Not a database: nothing is written.
  voicebuild::RegisterMbrolaVoice(root_, "br1", Put("texto", "nada"));
  EXPECT_EQ(installed(), "(nada)");
  voicebuild::RegisterMbrolaVoice(root_, "br1", db_);
  EXPECT_EQ(installed(), db_);
  // A second valid database under another path: the entry already registered for br1 must stay as
  // it was.
  std::string other = Put("outra.db", zornatest::FakeDatabase());
  voicebuild::RegisterMbrolaVoice(root_, "br1", other);
  EXPECT_EQ(installed(), db_);
  // The user's registry is never written: every user reads the data root's.
  EXPECT_FALSE(platform::IsRegularFile(dir_ + "/config/garnel/garnel.reg"));
  EXPECT_EQ(Read(key), db_);
}

TEST_F(RegFile, TheVoiceBuilderFindsTheInstalledVoice) {
  std::string br1 = zornatest::RealDatabase();
  if (br1.empty()) GTEST_SKIP() << "sem mbrola-br1";
  EXPECT_TRUE(platform::IsMbrolaDatabase(br1));
  // A name with characters outside a plain voice name gives an empty path, the same answer as for
  // a voice that doesn't exist.
  EXPECT_EQ(platform::FindMbrolaDatabase("br1; rm"), "");
  EXPECT_EQ(platform::FindMbrolaDatabase("nao-existe"), "");
}

}  // namespace
