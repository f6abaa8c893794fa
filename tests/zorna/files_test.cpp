// The engine's data files and the registry file: a folder or a FIFO in
// place of one is a file that cannot be read, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "support/fifo.h"
#include "zorna/minireg.h"
#include "zorna/textos.h"
#include "zorna_fixture.h"

namespace {
namespace fs = std::filesystem;

class OddFiles : public zornatest::Engine {};

TEST_F(OddFiles, FolderOrFifoInPlaceOfADataFileOrTheRegistry) {
  fs::create_directories(Path("pasta.nrl"));
  testsupport::MakeFifo(Path("fifo.nrl"));
  fs::create_directories(Path("config/garnel"));
  testsupport::MakeFifo(Path("config/garnel/garnel.reg"));
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> lines{"left over"};
  EXPECT_FALSE(zorna::ReadTextLines(Path("pasta.nrl"), &lines));
  EXPECT_FALSE(zorna::ReadTextLines(Path("fifo.nrl"), &lines));
  std::string out = "(nada)";
  EXPECT_FALSE(zorna::ReadRegistryString(platform::RegistryRoot::kLocalMachine,
                                         "SOFTWARE\\TCTS\\Mbrola\\databases\\br4\\", &out));
  EXPECT_EQ(out, "(nada)");
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

}  // namespace
