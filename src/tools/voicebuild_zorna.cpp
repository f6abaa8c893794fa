// The data of the MBROLA-based engine in a data root: the hand-written
// files in code page 1252, and the diphone list read from the voice
// database's own header.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "tools/voicebuild.h"

namespace voicebuild {
namespace fs = std::filesystem;

std::string ZornaDir(const std::string& root) { return root + "/zornatts"; }

// In each base directory the nested file comes first: br1/br1, then br1, then voices/br1. Asking
// for a regular file passes over a directory named br1, and the error code keeps a path that
// cannot be examined from throwing. An empty string means not found.
std::string FindMbrolaDatabase(const std::string& name) {
  for (const char* base : {"/usr/share/mbrola/", "/usr/local/share/mbrola/", "/usr/lib/mbrola/"}) {
    const std::string dir = base;
    for (const std::string& p : {dir + name + "/" + name, dir + name, dir + "voices/" + name}) {
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
  }
  return "";
}

// The four hand-written files are written before the database is looked for, so without a database
// they are already in place when this returns false. message is filled on success as well, with
// the count of diphones.
bool BuildZornaData(const Options& o, std::string* message) {
  const std::string dir = ZornaDir(o.out), src = o.source_data + "/zorna";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *message = "não consegui criar " + dir + ": " + ec.message();
    return false;
  }
  for (const char* f : {"portug.nrl", "portug.exc", "portug.abr", "portug.pro"}) {
    std::string all;
    if (!platform::ReadRegularFile(src + "/" + f, &all, platform::kMaxTextData)) {
      *message = std::string("falta ") + f + " em " + src;
      return false;
    }
    std::ofstream out(dir + "/" + f, std::ios::binary);
    out << platform::Utf8ToCp1252(all);
    if (!out) {
      *message = std::string("não consegui gravar ") + dir + "/" + f;
      return false;
    }
  }
  // A path given in the options is taken as it stands; the search runs only without one.
  std::string db = o.mbrola_database.empty() ? FindMbrolaDatabase("br1") : o.mbrola_database;
  std::vector<std::pair<std::string, std::string>> pairs;
  int rate = 0;
  if (db.empty()) {
    *message = "a base br1 do MBROLA não está instalada: sem portug.dfn";
    return false;
  }
  // The header is read before portug.dfn is opened for writing, so a database that cannot be read
  // leaves an earlier list untouched.
  if (!ReadMbrolaDiphones(db, &pairs, &rate, message)) return false;
  std::ofstream out(dir + "/portug.dfn", std::ios::binary);
  out << "; Diphones of the MBROLA database " << fs::path(db).filename().string() << " (" << rate
      << " Hz), read from its header: the phonemes on both sides, in its own names.\n";
  for (const auto& [l, r] : pairs) out << l << '\t' << r << '\n';
  if (!out) {
    *message = "não consegui gravar " + dir + "/portug.dfn";
    return false;
  }
  *message = "dados do motor Zorna em " + dir + " (" + std::to_string(pairs.size()) + " difones)";
  return true;
}

}  // namespace voicebuild
