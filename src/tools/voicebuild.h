// The voice-data builder: every clip, the telephone key tones, the faster
// clips and the five diphone databases, made from espeak-ng into a data root.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/mbrola/database.h"

namespace voicebuild {

constexpr int kRate = 11025;
constexpr int kSpeeds = 5;

// One line of data/clips.tsv.
struct ClipEntry {
  std::string name;    // file name without .wav (_97, _zero, _FON65)
  std::string text;    // what it says, UTF-8
  std::string manner;  // "", "alto" (higher pitch) or "palavra" (joined word)
};
bool ReadClipTable(const std::string& path, std::vector<ClipEntry>* out, std::string* error);

// One symbol of the unit alphabet (data/fonemas.tsv).
struct Symbol {
  std::string name;              // upper case, as in unit names
  char kind = 'c';               // v vowel, d diphthong, s semivowel, c onset consonant, f final-only consonant
  std::string plain, circ, til;  // espeak-ng mnemonics
  std::string other;             // semivowel before its vowel; consonant alone
};
struct PhonemeTable {
  std::vector<Symbol> symbols;  // longest names first
};
bool ReadPhonemeTable(const std::string& path, PhonemeTable* out, std::string* error);

// The espeak-ng phoneme input that says a unit ("$BACIRC" -> "b'&"); false
// when the name holds something the alphabet does not know.
bool UnitPhonemes(const PhonemeTable& table, const std::string& unit, std::string* espeak);

// Whether the unit has a vowel or semivowel (its level is then set like a
// syllable's; a lone consonant keeps its natural level).
bool UnitHasVowel(const PhonemeTable& table, const std::string& unit);

// Units every database holds whatever the rules: each symbol alone, and each
// syllable of an onset and a vowel or diphthong, plain, with ^ and with ~.
std::vector<std::string> BaseUnits(const PhonemeTable& table);
// Unit names listed one a line in a file (# comments; the first word of a
// line that starts with "$"). Missing file: nothing.
std::vector<std::string> ReadUnitList(const std::string& path);

// The dual tone of a telephone key (0-9, #, X for *), 8-bit samples.
std::vector<uint8_t> DtmfTone(char key);

// Sound handling: to 11025 Hz (libsoxr), silence cut off both ends,
// short fades, level set.
std::vector<float> Resample(const std::vector<int16_t>& in, int rate);
std::vector<float> TrimSilence(const std::vector<float>& in);
// A diphone unit: silence cut off both ends at the nearest zero crossings,
// with edges of a millisecond, so that units join without a step or a gap.
std::vector<float> TrimUnit(const std::vector<float>& in);
// Raises the quiet parts (fricatives, bursts) towards the level of the
// vowels around reference (RMS, fraction of full scale), as they are heard
// beside them.
void LiftQuietParts(std::vector<float>* s, float reference);
// Cuts what is within two steps of silence off both ends of 8-bit samples
// (the closure of a stop before its burst), keeping one sample at each end.
void TrimQuietEdges(std::vector<uint8_t>* s);
// The level that is heard: the strongest 30 ms stretch (RMS).
float Loudness(const std::vector<float>& s);
std::vector<uint8_t> ToUnsigned8(const std::vector<float>& s, float gain);

// A PCM WAV file (8 or 16 bits, any rate, channels mixed to one) as 16-bit
// samples: for recordings people make themselves. False when unreadable.
bool ReadPcmWave(const std::string& path, std::vector<int16_t>* samples, int* rate);

// A WAV file: the plain 44-byte header, samples from byte 44.
bool WriteWav8(const std::string& path, const std::vector<uint8_t>& samples);
// NAME.IND and NAME.DIF in dir, entries sorted by name in byte order.
bool WriteDatabase(const std::string& dir, const std::string& name,
                   const std::map<std::string, std::vector<uint8_t>>& units, std::string* error);

// How each speed's database is spoken: espeak-ng words per minute.
int SpeedRate(int speed);
// Base name of a speed's database (DIFONES1 ...).
std::string DatabaseName(int speed);

struct Options {
  std::string out;          // the data root
  std::string source_data;  // the hand-written data/ folder
  std::string voice;        // empty: mb-br1 when it works, else pt-br
  int workers = 0;          // 0: every processor
  bool force = false;       // build even when the stamp says up to date
  bool quiet = false;
  std::string mbrola_database;  // empty: br1 where Debian installs it
};
struct Result {
  bool ok = false;
  bool skipped = false;  // already up to date
  std::string voice;
  size_t clips = 0, units = 0;
  std::string message;  // Portuguese, for the user
};
Result Build(const Options& opts);

// garnel voice-build [--out DIR] [--force] [--jobs N] [--voz VOICE]
int VoiceBuildCommand(const std::vector<std::string>& args);

// The MBROLA-based engine's data in ZornaDir: the four hand-written files
// of data/zorna/ in code page 1252, and portug.dfn, the diphones the voice
// database's header lists. False (with why, in Portuguese) on failure.
bool BuildZornaData(const Options& o, std::string* message);
// The pairs of phoneme names of a database's diphones, and its sample rate.
using platform::mbrola::ReadMbrolaDiphones;
// Where an installed MBROLA database of that name is; empty when none.
std::string FindMbrolaDatabase(const std::string& name);

// Writes the registry entry of the MBROLA voice name (the key of the
// engine's database lookup) into the data root's garnel.reg, which is
// installed with the programs for every user, pointing at database, or at
// the database the voice's package installed, when that file has none.
// The user's own registry is left alone. What was done, in Portuguese.
std::string RegisterMbrolaVoice(const std::string& root, const std::string& name, const std::string& database);

// Where the builder puts things under a data root.
std::string LettersDir(const std::string& root);
std::string DiphoneDir(const std::string& root);
std::string ZornaDir(const std::string& root);

}  // namespace voicebuild
