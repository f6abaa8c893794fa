// Reading files: a folder, a FIFO or a device in place of a file counts
// as missing, at once, and nothing is thrown.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/profile.h"
#include "platform/userfiles.h"
#include "support/fifo.h"
#include "support/run.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Gives each test a directory holding one entry of each kind a path may lead to: a file with text,
// an empty one, a folder and a FIFO.
class RegularFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("files");
    testsupport::WriteFile(dir_ + "/plain", "abc");
    testsupport::WriteFile(dir_ + "/empty", "");
    fs::create_directory(dir_ + "/folder");
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever.
    testsupport::MakeFifo(dir_ + "/fifo");
  }
  std::string dir_;
};

TEST_F(RegularFiles, OnlyRegularFilesOpenAndNothingBlocks) {
  struct Case {
    const char* name;
    bool opens;
    std::string bytes;
  };
  // Reading /dev/zero to its end would not return, as it has none; plain/below uses a file as if
  // it were a folder.
  const Case kCases[] = {{"plain", true, "abc"},   {"empty", true, ""},       {"missing", false, ""},
                         {"folder", false, ""},    {"fifo", false, ""},       {"/dev/zero", false, ""},
                         {"/dev/null", false, ""}, {"plain/below", false, ""}};
  for (const Case& c : kCases) {
    std::string path = c.name[0] == '/' ? std::string(c.name) : dir_ + "/" + c.name;
    auto start = Clock::now();
    // Filled beforehand so that the comparison proves the read replaces the string, on failure and
    // for an empty file too, rather than adding to it.
    std::string bytes = "left over";
    EXPECT_EQ(platform::ReadRegularFile(path, &bytes, platform::kMaxTextData), c.opens) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    std::FILE* f = platform::OpenRegularFile(path, platform::kMaxTextData);
    EXPECT_EQ(f != nullptr, c.opens) << c.name;
    if (f) {
      char got[8] = {};
      size_t n = std::fread(got, 1, sizeof got, f);
      EXPECT_EQ(std::string(got, n), c.bytes) << c.name;
      std::fclose(f);
    }
    EXPECT_LT(SecondsSince(start), 1.0) << c.name << " held the reader";
  }
}

// A file over its limit is refused before a byte of it is read: a sparse
// file of gigabytes answers at once.
TEST_F(RegularFiles, AFileOverItsLimitIsRefusedAtOnce) {
  struct Case {
    const char* name;
    uint64_t size, limit;
    bool opens;
  };
  // The limit is inclusive: 4096 bytes under a limit of 4096 open, 4097 do not.
  const Case kCases[] = {{"at_the_limit", 4096, 4096, true},
                         {"one_byte_over", 4097, 4096, false},
                         {"grids_of_3_gb", uint64_t{3} << 30, platform::kMaxGridsFile, false},
                         {"settings_of_1_gb", uint64_t{1} << 30, platform::kMaxSettingsFile, false}};
  for (const Case& c : kCases) {
    std::string path = dir_ + "/" + c.name;
    testsupport::WriteFile(path, "");
    fs::resize_file(path, c.size);
    auto start = Clock::now();
    std::string bytes;
    EXPECT_EQ(platform::ReadRegularFile(path, &bytes, c.limit), c.opens) << c.name;
    // A refused file leaves the string empty; the accepted one yields all of its 4096 bytes.
    EXPECT_EQ(bytes.size(), c.opens ? c.size : 0u) << c.name;
    std::FILE* f = platform::OpenRegularFile(path, c.limit);
    EXPECT_EQ(f != nullptr, c.opens) << c.name;
    if (f) std::fclose(f);
    EXPECT_LT(SecondsSince(start), 1.0) << c.name << " was read";
  }
}

TEST_F(RegularFiles, ProfileInAFolderOrAFifoGivesTheDefaultAtOnce) {
  setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  // create_directories makes every part of the path, so GARNEL.INI itself becomes a folder.
  fs::create_directories(dir_ + "/config/garnel/GARNEL.INI");
  testsupport::MakeFifo(dir_ + "/config/garnel/OUTRO.INI");
  for (const char* file : {"GARNEL.INI", "OUTRO.INI"}) {
    auto start = Clock::now();
    EXPECT_EQ(platform::GetPrivateProfileString("TRADUTOR", "VELOCIDADE", "3", file), "3") << file;
    EXPECT_LT(SecondsSince(start), 1.0) << file << " held the reader";
  }
}

}  // namespace

namespace {

// The documents folder comes from xdg-user-dir; one that does not answer
// costs the time limit, not the export.
TEST(DocumentsFolder, AStalledXdgUserDirFallsBackToHome) {
  std::string dir = testsupport::TempDir("xdg_user_dir");
  std::string home = dir + "/home", docs = dir + "/Documentos";
  fs::create_directories(home);
  fs::create_directories(docs);
  std::string fake = dir + "/bin/xdg-user-dir";
  fs::create_directories(dir + "/bin");
  const char* old_path = std::getenv("PATH");
  // The fake's folder goes in front so that it is found before an installed xdg-user-dir; the old
  // entries stay, since the script needs sleep.
  std::string path = dir + "/bin:" + (old_path ? old_path : "");
  const char* old_home = std::getenv("HOME");
  std::string saved_home = old_home ? old_home : "";
  setenv("PATH", path.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  // The first script answers and exits, the second answers but keeps running, the third closes its
  // output and keeps running. exec puts sleep in the shell's own process, so no shell is left
  // waiting for it.
  for (const std::string& body :
       {"echo " + docs, "echo " + docs + "; exec sleep 60", std::string("exec sleep 60 >&-")}) {
    std::FILE* f = std::fopen(fake.c_str(), "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "#!/bin/sh\n%s\n", body.c_str());
    std::fclose(f);
    fs::permissions(fake, fs::perms::owner_all);
    auto start = Clock::now();
    std::string got = platform::UserDocumentsDir();
    // An answer counts only if the program also ends in time: the second script prints the folder
    // too, yet the home directory is given. The result ends in a slash either way.
    EXPECT_EQ(got, (body == "echo " + docs ? docs : home) + "/") << body;
    // The sleep lasts 60 seconds, so staying under 30 shows that the program was not waited out,
    // with room left for a slow machine.
    EXPECT_LT(SecondsSince(start), 30) << "waited for the stalled program: " << body;
  }
  setenv("PATH", old_path ? old_path : "", 1);
  setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
