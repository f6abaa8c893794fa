// The profile-file reader: the GetPrivateProfileString semantics GARNEL.INI
// is read with.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "support/run.h"

namespace {

using platform::GetPrivateProfileString;

// A test writes its text to t.ini in a fresh folder and looks keys up through Get, which passes
// the full path so that the system directory plays no part. XDG_CONFIG_HOME points into the same
// folder, so the test that uses a bare file name stays away from the user's settings.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("profile");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    file_ = dir_ + "/t.ini";
  }
  void Write(const std::string& text) { testsupport::WriteFile(file_, text); }
  // The default is a visible word so that a missing key can be told from one that is present but
  // empty.
  std::string Get(const std::string& section, const std::string& key, const std::string& def = "DEF",
                  size_t size = 256) {
    return GetPrivateProfileString(section, key, def, file_, size);
  }
  std::string dir_, file_;
};

TEST_F(Profile, NamesIgnoreCaseAndValuesAreTrimmedAndUnquoted) {
  // Only a matching pair of quotes around the whole value is removed: simples loses its two, meio
  // keeps the inner ones, and so keeps its single quote. The CRLF endings must not show up in any
  // value.
  Write(
      "; comment\r\n"
      "[Tradutor]\r\n"
      "  Velocidade  =   4  \r\n"
      "dirLetras=\"  c:\\a b\\ \"\r\n"
      "simples='x'\r\n"
      "meio=a\"b\"c\r\n"
      "so=\"\r\n"
      "igual=a=b\r\n"
      "vazio=\r\n"
      "[ outra ]\r\n"
      "VELOCIDADE=9\r\n");
  struct Row {
    const char* section;
    const char* key;
    const char* want;
  } rows[] = {
      {"TRADUTOR", "VELOCIDADE", "4"},
      {"tradutor", "velocidade", "4"},
      {"TRADUTOR", "DIRLETRAS", "  c:\\a b\\ "},  // blanks inside the quotes stay
      {"TRADUTOR", "simples", "x"},
      {"TRADUTOR", "meio", "a\"b\"c"},
      {"TRADUTOR", "so", "\""},
      {"TRADUTOR", "igual", "a=b"},  // the value starts after the first =
      {"TRADUTOR", "vazio", ""},     // present but empty is not the default
      {"OUTRA", "velocidade", "9"},
      {"TRADUTOR", "falta", "DEF"},
      {"FALTA", "VELOCIDADE", "DEF"},
      {"TRADUTOR", "; comment", "DEF"},
  };
  for (const Row& r : rows) EXPECT_EQ(Get(r.section, r.key), r.want) << r.section << "/" << r.key;
}

TEST_F(Profile, FirstKeyOfTheSectionWinsAndOtherSectionsAreNotSearched) {
  // [a] is the same name as [A], yet the search ends at the [B] header, so later is not reached.
  Write("[A]\nk=1\nk=2\n[B]\nj=3\n[a]\nlater=4\n");
  EXPECT_EQ(Get("A", "k"), "1");
  EXPECT_EQ(Get("A", "j"), "DEF");
  EXPECT_EQ(Get("B", "k"), "DEF");
  EXPECT_EQ(Get("A", "later"), "DEF");  // a second [A] is not searched
}

TEST_F(Profile, ValueIsCutToTheBufferSize) {
  // The size counts the closing zero, as in the Windows call: 5 leaves room for the four
  // characters abcd, and 1 for none. The default is cut by the same rule, so size 4 gives 012.
  Write("[A]\nk=abcdefghij\n");
  EXPECT_EQ(Get("A", "k", "", 5), "abcd");
  EXPECT_EQ(Get("A", "k", "", 1), "");
  EXPECT_EQ(Get("A", "missing", "0123456789", 4), "012");
  EXPECT_EQ(Get("A", "k", "", 256), "abcdefghij");
}

TEST_F(Profile, MissingFileGivesTheDefault) {
  EXPECT_EQ(GetPrivateProfileString("A", "k", "padrao", dir_ + "/nada.ini", 256), "padrao");
}

TEST_F(Profile, AccentedPathInCodePage1252IsOpened) {
  // The name on disk is UTF-8, where ç and ã take two bytes each; the first lookup gives them as
  // the single bytes E7 and E3, so the path has to be converted before it is opened.
  testsupport::WriteFile(dir_ + "/configura\xc3\xa7\xc3\xa3o/G.INI", "[A]\nk=v\n");
  EXPECT_EQ(GetPrivateProfileString("A", "k", "d", dir_ + "/configura\xe7\xe3o/G.INI", 256), "v");
  // A path already in UTF-8 is opened as it is.
  EXPECT_EQ(GetPrivateProfileString("A", "k", "d", dir_ + "/configura\xc3\xa7\xc3\xa3o/G.INI", 256), "v");
}

TEST_F(Profile, BareFileNameIsLookedUpInTheSystemDirectory) {
  testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", "[TRADUTOR]\nDIRLETRAS=/x/letras/\n");
  EXPECT_EQ(platform::SystemDirectory(), dir_ + "/config/garnel/");
  EXPECT_EQ(GetPrivateProfileString("TRADUTOR", "DIRLETRAS", "", "GARNEL.INI", 256), "/x/letras/");
  // Without XDG_CONFIG_HOME the folder comes from HOME. No file exists there, so getting the
  // default shows that the earlier folder is not remembered.
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(platform::SystemDirectory(), dir_ + "/.config/garnel/");
  EXPECT_EQ(GetPrivateProfileString("TRADUTOR", "DIRLETRAS", "d", "GARNEL.INI", 256), "d");
}

TEST_F(Profile, Utf8ValuesAreGivenInCodePage1252AndOthersKeptAsBytes) {
  // The byte order mark must be skipped or [VIDEO] would not be recognised as a header. One file
  // holds both encodings, so the choice cannot be made once for the whole file: C3 B3 becomes F3,
  // while a lone F3 is not valid UTF-8 and stays.
  Write("\xEF\xBB\xBF[VIDEO]\nFONTE=Fonte Mon\xC3\xB3tona\nLATIN=Mon\xF3tona\n");
  EXPECT_EQ(Get("VIDEO", "FONTE"), "Fonte Mon\xF3tona");
  EXPECT_EQ(Get("VIDEO", "LATIN"), "Mon\xF3tona");
}

// The file is parsed once, yet every lookup answers as a fresh reading
// would: any change in between is seen, even one of the same size made at
// once.
TEST_F(Profile, EveryChangeIsSeenByTheNextLookup) {
  struct Change {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* want;
  };
  auto write = [](const char* text) { return [text](const std::string& f) { testsupport::WriteFile(f, text); }; };
  // The order matters, since each change starts from what the one before left: the file must be
  // removed before a folder can take its name.
  const Change kChanges[] = {
      {"same_size", write("[A]\nk=2\n"), "2"},
      {"longer", write("[A]\nk=33\n"), "33"},
      {"renamed_over",
       [](const std::string& f) {
         testsupport::WriteFile(f + ".new", "[A]\nk=4\n");
         std::filesystem::rename(f + ".new", f);
       },
       "4"},
      {"removed", [](const std::string& f) { std::filesystem::remove(f); }, "DEF"},
      {"a_folder", [](const std::string& f) { std::filesystem::create_directory(f); }, "DEF"},
      {"back_again",
       [](const std::string& f) {
         // Takes away the folder of the previous step; remove deletes a directory when it is
         // empty.
         std::filesystem::remove(f);
         testsupport::WriteFile(f, "[A]\nk=5\n");
       },
       "5"},
  };
  Write("[A]\nk=1\n");
  // This lookup makes the reader parse k=1 first; without it there would be no old answer to give
  // by mistake. The first change is also 8 bytes long, so the size alone cannot reveal it.
  EXPECT_EQ(Get("A", "k"), "1");
  for (const Change& c : kChanges) {
    c.make(file_);
    EXPECT_EQ(Get("A", "k"), c.want) << c.name;
    // The second lookup finds the file unchanged and must repeat the answer, the default included.
    EXPECT_EQ(Get("A", "k"), c.want) << c.name << ", asked again";
  }
}

}  // namespace
