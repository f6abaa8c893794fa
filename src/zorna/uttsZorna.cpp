#include "zorna/uttsZorna.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/mbrola/database.h"
#include "platform/registry.h"
#include "platform/platform.h"
#include "platform/wavhdr.h"
#include "zorna/mbrola.h"
#include "zorna/minireg.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"
#include "zorna/uttsTrechos.h"

namespace zorna {
namespace {

// Made on first use and never deleted, so the reference stays valid until the process ends.
ZornaEngine& E() {
  static ZornaEngine* e = new ZornaEngine;
  return *e;
}

// The casts matter: where char is signed, accented code page 1252 bytes are negative and would
// count as blanks.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// The cut to kLastErrorMax comes after the conversion, when each character is one byte, so it
// cannot split one.
void SetLastError(const char* utf8) {
  std::string t = platform::Utf8ToCp1252(utf8);
  E().last_error = t.substr(0, kLastErrorMax);
  E().open_failure = E().last_error;
}

// Everything loaded by an open that then failed is let go: no child
// process stays behind an engine that did not open.
void Abandon() {
  // close_MBR is reached through the bound entries, so it must come before UnbindMbrola. The
  // MbrolaBound test lets this run on an engine that is not open.
  FreeRules();
  FreeDiphoneList();
  if (MbrolaBound()) Mbr().close_MBR();
  UnbindMbrola();
}

// The header takes its size from e.fill, so it is written only once the chunk is complete; the
// zero afterwards starts the next chunk at the front of the buffer.
void QueueChunk() {
  ZornaEngine& e = E();
  FillWaveHeader(e.chunk, kZornaRate, 16, e.fill, 1);
  gnwav::WaveQueueImage(e.chunk);
  e.fill = 0;
}

// Samples on their way: into the file, or into the chunk, which goes to the
// wave player before it would reach half a second.
void HandOn(uint32_t bytes, bool* result) {
  ZornaEngine& e = E();
  const uint8_t* samples = reinterpret_cast<const uint8_t*>(e.read_buffer);
  if (e.file_output) {
    if (!e.out || std::fwrite(samples, 1, bytes, e.out) != bytes) {
      e.write_failed = true;
      *result = false;
    }
    return;
  }
  // With 15000 bytes held and 2000 arriving, 17000 passes the limit of 16000, so the 15000 go out
  // and the 2000 begin a new chunk. An empty chunk is never queued. The copy below always fits: a
  // full read is 16000 samples, or 32000 bytes, exactly kChunkRoom.
  if (e.fill > 0 && e.fill + bytes >= kChunkQueueAt) QueueChunk();
  std::memcpy(e.chunk + platform::kWaveHeaderSize + e.fill, samples, bytes);
  e.fill += bytes;
}

// One read from MBROLA; a failure resets it and makes the text's result false.
uint32_t ReadSound(bool* result) {
  const MbrolaEntries& m = Mbr();
  int n = m.read_MBR(E().read_buffer, kReadSamples);
  if (n <= 0) {
    if (m.lastError_MBR() != 0) {
      E().last_error = MbrolaErrorText();
      m.reset_MBR();
      *result = false;
    }
    return 0;
  }
  return static_cast<uint32_t>(n) * 2;
}

}  // namespace

ZornaEngine& Zorna() { return E(); }

void ResetZorna() {
  ZornaEngine& e = E();
  if (e.out) std::fclose(e.out);
  Abandon();
  e.output_name.clear();
  e.file_output = false;
  e.out = nullptr;
  e.write_failed = false;
  e.last_error.clear();
  e.pitch_factor = 1.0;
  e.duration_factor = 1.0;
  e.fill = 0;
}

void FillWaveHeader(uint8_t* header, uint32_t rate, uint16_t bits, uint32_t data_size, uint16_t channels) {
  platform::WriteWaveHeader(header, data_size, rate, channels, bits);
  // Block align, written after the shared writer so that this value stands: 16-bit mono gives 1 *
  // (16 / 8) = 2.
  platform::WriteLe16(header + 32, static_cast<uint16_t>(channels * (bits / 8)));
}

// Separators are unified first, so each prefix needs one spelling; the comparison ignores case as
// long as the prefix is given in lower case. "C:\KELBOR\zornatts\br4" becomes the data root plus
// "/zornatts/br4", while "D:\voz\br4" becomes "/voz/br4". The c:/kelbor/ test must precede the
// drive letter test, which would strip the drive and miss the data root.
std::string ZornaLocalPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  auto starts = [&p](const char* prefix) {
    size_t n = std::strlen(prefix);
    if (p.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(p[i])) != prefix[i]) return false;
    return true;
  };
  // The root is brought to code page 1252 so that the joined path is in one encoding.
  std::string root = platform::Utf8ToCp1252(platform::DataRoot());
  if (starts("c:/kelbor/")) return root + "/" + p.substr(10);
  if (starts("/kelbor/")) return root + "/" + p.substr(8);
  // Another drive letter: the path after it, from the root.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) return p.substr(2);
  return p;
}

void ZornaSetOutputFile(const std::string& name) { E().output_name = name; }

// ZornaSpeak reads the factors for each text, so a change applies from the next text without a new
// open.
void ZornaSetFactors(double pitch_factor, double duration_factor) {
  E().pitch_factor = pitch_factor;
  E().duration_factor = duration_factor;
}

const std::string& ZornaLastError() { return E().last_error; }
const std::string& ZornaOpenFailure() { return E().open_failure; }

namespace {

// The diphone list file, or, where the voice data was made without the
// MBROLA voice (a package built without it), the database's own header.
bool LoadDiphones(const std::string& list, const std::string& database) {
  if (platform::IsRegularFile(list) || !platform::IsMbrolaDatabase(database)) return LoadDiphoneList(list);
  std::vector<std::pair<std::string, std::string>> pairs;
  int rate = 0;
  std::string error;
  if (!platform::mbrola::ReadMbrolaDiphones(database, &pairs, &rate, &error)) return false;
  SetDiphoneList(pairs);
  return true;
}

}  // namespace

bool ZornaOpen(const std::string& database_given, const std::string& rules_given, const std::string& exceptions_given,
               const std::string& abbreviations_given, const std::string& prosody_given,
               const std::string& diphone_given) {
  ZornaEngine& e = E();
  e.open_failure.clear();
  if (!BindMbrola()) {
    e.open_failure = "o programa mbrola não foi achado"_cp;
    return false;
  }
  auto or_default = [](const std::string& v, const char* d) { return v.empty() ? std::string(d) : v; };
  std::string database = or_default(database_given, "br4");
  std::string rules = or_default(rules_given, "portug.nrl");
  std::string exceptions = or_default(exceptions_given, "portug.exc");
  std::string abbreviations = or_default(abbreviations_given, "portug.abr");
  std::string prosody = or_default(prosody_given, "portug.pro");
  std::string diphones = or_default(diphone_given, "portug.dfn");

  // Without a registry entry (the user's or the installed one) that leads
  // to a database, the voice's own package folder; else the name itself
  // goes to MBROLA.
  const std::string name = database;
  zorna::ReadRegistryString(RegistryRoot::kLocalMachine, kMbrolaDatabasesKey + name + "\\", &database);
  if (!platform::IsMbrolaDatabase(ZornaLocalPath(database))) {
    std::string packaged = platform::Utf8ToCp1252(platform::FindMbrolaDatabase(name));
    if (!packaged.empty()) database = packaged;
  }
  if (database.empty()) database = "c:\\kelbor\\zornatts\\br4";
  const MbrolaEntries& m = Mbr();
  if (m.init_MBR(ZornaLocalPath(database).c_str()) < 0) {
    e.open_failure = MbrolaErrorText();
    UnbindMbrola();
    return false;
  }
  m.setNoError_MBR(1);

  FreeRules();
  FreeDiphoneList();
  if (!LoadTranscriptionData(ZornaLocalPath(rules), ZornaLocalPath(exceptions))) {
    SetLastError("Erro na base de dados de português");
    Abandon();
    return false;
  }
  if (!LoadAbbreviations(ZornaLocalPath(abbreviations))) {
    SetLastError("Erro no arquivo de abreviaturas");
    Abandon();
    return false;
  }
  if (!LoadProsody(ZornaLocalPath(prosody)) || !LoadDiphones(ZornaLocalPath(diphones), ZornaLocalPath(database))) {
    SetLastError("Erro no arquivo de prosódia");
    Abandon();
    return false;
  }

  if (e.out) {
    std::fclose(e.out);
    e.out = nullptr;
  }
  e.write_failed = false;
  if (e.output_name.empty()) {
    e.file_output = false;
    return true;
  }
  e.out = std::fopen(platform::SystemPath(ZornaLocalPath(e.output_name)).c_str(), "w+b");
  uint8_t header[platform::kWaveHeaderSize];
  FillWaveHeader(header, kZornaRate, 16, 0, 1);
  if (!e.out || std::fwrite(header, 1, sizeof header, e.out) != sizeof header || std::fflush(e.out) != 0) {
    SetLastError("Arquivo de saída não pode ser criado");
    if (e.out) std::fclose(e.out);
    e.out = nullptr;
    Abandon();
    return false;
  }
  e.file_output = true;
  return true;
}

bool ZornaSpeak(const std::string& text) {
  ZornaEngine& e = E();
  bool result = true;
  if (Trimmed(text).empty()) return true;
  if (!MbrolaBound()) return false;
  const MbrolaEntries& m = Mbr();

  // The 16 kHz sound plays at its own rate and sample size.
  gnwav::ScopedPlayback as_made(gnwav::Playing().Uncut().NormalRate());
  m.reset_MBR();
  e.fill = 0;
  // A waiting key cuts the text: the sound queued stops in the wave player,
  // and the synthesizer is reset so that it makes none of the rest.
  auto key_cut = [&e] { return !e.file_output && gnwav::Playing().stop_on_key && gncrt::KeyPressed(); };
  bool stopped = false;
  // A sentence at a time: its lines go to the synthesizer, and its sound on,
  // before the next sentence is looked at.
  bool first = true;
  for (size_t pos = 0; pos < text.size() && !stopped;) {
    size_t end = PieceEnd(text, pos, false);
    size_t after = end;
    while (after < text.size() && static_cast<unsigned char>(text[after]) <= 32) ++after;
    if (after >= text.size()) end = text.size();  // blanks to the end go with the last piece
    const bool last_piece = end >= text.size();
    std::vector<std::string> out =
        BuildPhonemeLines(PiecePhonemes(text.substr(pos, end - pos), first, last_piece), e.pitch_factor,
                          e.duration_factor);
    first = false;
    pos = end;
    for (size_t i = 0; i < out.size() && !stopped; ++i) {
      const bool last = last_piece && i + 1 == out.size();
      if (out[i].empty() && !last) continue;
      if (key_cut()) {
        stopped = true;
        break;
      }
      m.write_MBR((out[i] + "\r\n").c_str());
      if (m.lastError_MBR() != 0) {
        e.last_error = MbrolaErrorText();
        m.reset_MBR();
        result = false;
      }
      if (last) m.flush_MBR();
      for (uint32_t bytes = ReadSound(&result); bytes > 0; bytes = ReadSound(&result)) {
        HandOn(bytes, &result);
        if (key_cut()) {
          stopped = true;
          break;
        }
      }
    }
  }
  if (stopped) {
    m.reset_MBR();
    gnwav::WaveStop();
    e.fill = 0;
  } else if (!e.file_output && e.fill > 0) {
    if (e.fill < kShortestChunk) {
      std::memset(e.chunk + platform::kWaveHeaderSize + e.fill, 0, kShortestChunk - e.fill);
      e.fill = kShortestChunk;
    }
    QueueChunk();
  }
  return result;
}

void ZornaStop() {
  if (E().file_output) return;
  gnwav::WaveStop();
  // Whatever the synthesizer still holds is forgotten too.
  if (MbrolaBound()) Mbr().reset_MBR();
}

bool ZornaBusy() {
  if (E().file_output) return false;
  return gnwav::WaveBusy();
}

void ZornaClose() {
  ZornaEngine& e = E();
  if (e.file_output && e.out) {
    // The header is written again now that the size is known.
    std::fflush(e.out);
    // The data size is the file length less the header: 32044 bytes give 32000, one second of
    // sound. The length test keeps the subtraction from going below zero.
    std::fseek(e.out, 0, SEEK_END);
    long size = std::ftell(e.out);
    if (size >= static_cast<long>(platform::kWaveHeaderSize)) {
      uint8_t header[platform::kWaveHeaderSize];
      FillWaveHeader(header, kZornaRate, 16, static_cast<uint32_t>(size - platform::kWaveHeaderSize), 1);
      std::fseek(e.out, 0, SEEK_SET);
      std::fwrite(header, 1, sizeof header, e.out);
    }
    std::fclose(e.out);
    e.out = nullptr;
  }
  Abandon();
}

}  // namespace zorna
