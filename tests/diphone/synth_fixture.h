// Small voice databases, letter clips and rule files written by the tests,
// and a readable account of the sound the synthesizer hands over.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace synthtest {

struct Unit {
  uint32_t length;  // what the index claims
  uint8_t value;    // every sample of the unit
  uint32_t stored;  // bytes really in the data file (the rest is missing)
};

// Writes NAME.IND / NAME.DIF in dir: entries sorted by name.
void WriteDatabase(const std::string& dir, const std::string& name, const std::map<std::string, Unit>& units);
// An 8-bit mono 11025 Hz WAV file of n samples of one value.
void WriteClip(const std::string& path, uint32_t n, uint8_t value);
void WriteText(const std::string& path, const std::string& text);

// A folder with letras/, difones/ (rules, respellings) and a GARNEL.INI in
// the system directory pointing at them; XDG_CONFIG_HOME is set to it.
struct Voice {
  std::string root, letters, diphones;
};
Voice MakeVoice(const std::string& tag);

// The platform in headless mode, once per process.
void InitHeadless();

// Every WAV image played, as described runs: "BA 600 | sil 100 | noise 300".
// Sample values name the units: value -> label.
struct Capture {
  std::vector<std::vector<uint8_t>> images;  // samples of each image
  void Start();
  void Stop();
  std::string Describe(const std::map<uint8_t, std::string>& labels) const;
  std::vector<size_t> Sizes() const;
};

}  // namespace synthtest
