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

bool ReadMbrolaDiphones(const std::string& path, std::vector<std::pair<std::string, std::string>>* pairs, int* rate,
                        std::string* error) {
  pairs->clear();
  // A folder or a FIFO named as the base would throw or hang.
  if (!platform::IsRegularFile(path)) {
    *error = "não consegui abrir a base " + path;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "não consegui abrir a base " + path;
    return false;
  }
  auto u8 = [&in]() { return static_cast<uint32_t>(static_cast<unsigned char>(in.get())); };
  auto u16 = [&]() { return u8() | (u8() << 8); };
  auto u32 = [&]() { return u16() | (u16() << 16); };
  char magic[11];
  in.read(magic, sizeof magic);
  if (!in || std::string(magic, 6) != "MBROLA") {
    *error = path + " não é uma base do MBROLA";
    return false;
  }
  uint32_t count = u16();
  u16();
  uint32_t size_mrk = u32();
  u32();  // size of the raw sound
  *rate = static_cast<int>(u16());
  u8();  // period
  u8();  // coding
  // Each entry: two zero-ended names, half-segment, frame counts; the
  // frames of all the entries add up to the marks' size.
  auto name = [&in]() {
    std::string s;
    for (int c; (c = in.get()) > 0 && s.size() < 16;) s += static_cast<char>(c);
    return s;
  };
  uint32_t frames = 0;
  while (in && pairs->size() < count && frames < size_mrk) {
    std::string left = name(), right = name();
    u16();
    frames += u8();
    u8();
    if (!in || left.empty() || right.empty()) break;
    pairs->emplace_back(left, right);
  }
  if (!in || pairs->size() != count) {
    *error = "cabeçalho da base " + path + " incompleto";
    return false;
  }
  return true;
}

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
  std::string db = o.mbrola_database.empty() ? FindMbrolaDatabase("br1") : o.mbrola_database;
  std::vector<std::pair<std::string, std::string>> pairs;
  int rate = 0;
  if (db.empty()) {
    *message = "a base br1 do MBROLA não está instalada: sem portug.dfn";
    return false;
  }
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
