// The diphone list comes from the MBROLA database's own header: a small
// database written here, broken ones, and the installed br1.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"
#include "support/run.h"
#include "tools/voicebuild.h"
#include "zorna/uttsProsodia.h"
#include "zorna_fixture.h"

namespace zornatest {
namespace {

void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// "MBROLA" and a version, the counts, then each diphone's names and frames;
// replacement rules may follow the entries.
std::string Database(const std::vector<std::pair<std::string, std::string>>& diphones, int rate) {
  std::string h = "MBROLA2.050";
  Le(h, static_cast<uint32_t>(diphones.size()), 2);
  Le(h, 0, 2);
  Le(h, static_cast<uint32_t>(diphones.size() * 3), 4);  // three frames each
  Le(h, 1000, 4);
  Le(h, static_cast<uint32_t>(rate), 2);
  h += '\x82';
  h += '\x01';
  for (const auto& [l, r] : diphones) {
    h += l + '\0' + r + '\0';
    Le(h, 100, 2);
    h += '\x03';
    h += '\x03';
  }
  h += std::string("a\0b\0c\0d\0", 8);  // a replacement rule, not a diphone
  return h + std::string(64, '\x55');
}

TEST(DiphoneHeader, PairsAndRateOfADatabase) {
  std::string path = WriteData("db", Database({{"_", "a"}, {"a", "r2"}, {"r2", "_"}}, 22050));
  std::vector<std::pair<std::string, std::string>> pairs;
  int rate = 0;
  std::string error;
  ASSERT_TRUE(voicebuild::ReadMbrolaDiphones(path, &pairs, &rate, &error)) << error;
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"_", "a"}, {"a", "r2"}, {"r2", "_"}}));

  std::string whole = Database({{"_", "a"}, {"a", "b"}}, 16000);
  const std::pair<std::string, const char*> broken[] = {
      {"", "vazio"},
      {"RIFF" + whole.substr(4), "outro formato"},
      {whole.substr(0, 20), "cabeçalho cortado"},
      {whole.substr(0, 30), "entradas cortadas"},
      {std::string(100000, '\0'), "zeros"},
  };
  for (const auto& [bytes, what] : broken) {
    EXPECT_FALSE(voicebuild::ReadMbrolaDiphones(WriteData("bad", bytes), &pairs, &rate, &error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  EXPECT_FALSE(voicebuild::ReadMbrolaDiphones("/nao/existe/br1", &pairs, &rate, &error));
}

TEST(DiphoneHeader, TheBuilderWritesTheEngineDataOfBr1) {
  const std::string db = voicebuild::FindMbrolaDatabase("br1");
  ASSERT_FALSE(db.empty()) << "a base br1 do MBROLA não está instalada";
  voicebuild::Options o;
  o.out = testsupport::TempDir("zornadata");
  o.source_data = GARNEL_SOURCE_DATA;
  std::string message;
  ASSERT_TRUE(voicebuild::BuildZornaData(o, &message)) << message;
  const std::string dir = voicebuild::ZornaDir(o.out) + "/";
  for (const char* f : {"portug.abr", "portug.nrl", "portug.exc", "portug.pro", "portug.dfn"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + f)) << f;
  // Stored in code page 1252, as the engine reads them.
  EXPECT_NE(testsupport::ReadFile(dir + "portug.pro").find("[DURA\xc7\xc3O]"), std::string::npos);
  ASSERT_TRUE(zorna::LoadDiphoneList(dir + "portug.dfn"));
  EXPECT_EQ(zorna::DiphoneCount(), 951u);
  for (const char* d : {"_-_", "a-b", "r2-_", "s2-t", "t-i", "d-i", "nh-a"}) EXPECT_TRUE(zorna::HasDiphone(d)) << d;
  for (const char* d : {"_-r2", "_-s2", "r2-s2", "t-x", "w-r2"}) EXPECT_FALSE(zorna::HasDiphone(d)) << d;
  // Another database named on the command line.
  o.mbrola_database = "/nao/existe/br1";
  EXPECT_FALSE(voicebuild::BuildZornaData(o, &message));
  EXPECT_NE(message.find("/nao/existe/br1"), std::string::npos) << message;
}

// Voice data made without the MBROLA voice has no list file: the engine
// reads the diphones from the database it opens.
class ListFromTheDatabase : public Engine {};

TEST_F(ListFromTheDatabase, WhenTheListFileIsMissing) {
  std::string db = Put("voz.db", Database({{"_", "a"}, {"a", "_"}, {"a", "b"}}, 16000));
  std::filesystem::remove(data_ + "portug.dfn");
  ASSERT_TRUE(Open(db)) << zorna::ZornaOpenFailure() << zorna::ZornaLastError();
  EXPECT_EQ(zorna::DiphoneCount(), 3u);
  EXPECT_TRUE(zorna::HasDiphone("a-b"));
  EXPECT_FALSE(zorna::HasDiphone("b-a"));
  // A list file that is there is what counts.
  testsupport::WriteFile(data_ + "portug.dfn", "_\ta\n");
  zorna::ResetZorna();
  ASSERT_TRUE(Open(db));
  EXPECT_EQ(zorna::DiphoneCount(), 1u);
}

}  // namespace
}  // namespace zornatest
