/*
 * Builds on disk the small voices the tests speak with, and turns what the synthesizer plays back
 * into readable text. MakeVoice lays out the folders and points the process at their
 * configuration, then WriteDatabase and WriteClip fill them with units and clips of one constant
 * sample value. While Capture is started, each played image is copied without its header, and
 * Describe maps those constant values back to labels.
 */
#include "synth_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "diphone/gnsint.h"
#include "platform/platform.h"
#include "support/run.h"

namespace synthtest {
namespace fs = std::filesystem;

namespace {
// Appends the low byte first whatever the host's byte order: Le(out, 11025, 4) adds 11 2B 00 00 in
// hex.
void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

void WriteDatabase(const std::string& dir, const std::string& name, const std::map<std::string, Unit>& units) {
  std::string ind, dif;
  for (const auto& [unit, u] : units) {
    std::string entry(1, static_cast<char>(unit.size()));
    entry += unit;
    // One count byte and eight name bytes. A longer name would be cut here while its count byte
    // kept the full size, so names stay within eight characters.
    entry.resize(9, '\0');
    Le(entry, u.length, 2);
    // The offset is the data size so far, so it must be taken before this unit's samples are
    // appended.
    Le(entry, static_cast<uint32_t>(dif.size()), 4);
    ind += entry;
    // Offsets follow the stored bytes, so only the last unit in name order can run past the end of
    // the file.
    dif.append(u.stored, static_cast<char>(u.value));
  }
  testsupport::WriteFile(dir + "/" + name + ".IND", ind);
  testsupport::WriteFile(dir + "/" + name + ".DIF", dif);
}

void WriteClip(const std::string& path, uint32_t n, uint8_t value) {
  std::string w = "RIFF";
  Le(w, 36 + n, 4);
  w += "WAVEfmt ";
  Le(w, 16, 4);
  Le(w, 1, 2);
  Le(w, 1, 2);
  Le(w, 11025, 4);
  Le(w, 11025, 4);
  Le(w, 1, 2);
  Le(w, 8, 2);
  w += "LIST";  // a chunk before the samples is skipped
  Le(w, 4, 4);
  w += "INFO";
  w += "data";
  Le(w, n, 4);
  w.append(n, static_cast<char>(value));
  testsupport::WriteFile(path, w);
}

void WriteText(const std::string& path, const std::string& text) { testsupport::WriteFile(path, text); }

Voice MakeVoice(const std::string& tag) {
  Voice v;
  v.root = testsupport::TempDir(tag);
  v.letters = v.root + "/letras";
  v.diphones = v.root + "/difones";
  fs::create_directories(v.letters);
  fs::create_directories(v.diphones);
  WriteText(v.diphones + "/regras.rgr", "(A)=a\n(B)=b\n( )= \n");
  WriteText(v.diphones + "/portug.exc", "ba=bA\n");
  WriteText(v.root + "/config/garnel/GARNEL.INI",
            "[TRADUTOR]\ndirLetras=" + v.letters + "\nDIRDIFONES=" + v.diphones + "\n");
  // The variable belongs to the whole process; the final 1 lets a later voice replace an earlier
  // one.
  setenv("XDG_CONFIG_HOME", (v.root + "/config").c_str(), 1);
  return v;
}

void InitHeadless() {
  static bool done = false;
  if (done) return;
  // Set before the attempt, so a failed start is reported once and not repeated.
  done = true;
  platform::Options o;
  o.headless = true;
  o.want_window = false;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
}

void Capture::Start() {
  images.clear();
  // The observer keeps a pointer to this object, so Stop must run before the object goes away.
  gnsint::SetOutputObserver(
      [this](const uint8_t* image, size_t bytes) { images.emplace_back(image + gnsint::kHeaderSize, image + bytes); });
}

void Capture::Stop() { gnsint::SetOutputObserver(nullptr); }

std::vector<size_t> Capture::Sizes() const {
  std::vector<size_t> sizes;
  for (const auto& i : images) sizes.push_back(i.size());
  return sizes;
}

std::string Capture::Describe(const std::map<uint8_t, std::string>& labels) const {
  // Runs carry on across images, so a unit split over two buffers reads as one; Sizes shows the
  // split.
  std::vector<std::pair<std::string, size_t>> runs;
  for (const auto& image : images)
    for (uint8_t b : image) {
      std::string label;
      if (b == 128)
        label = "sil";
      else if (auto it = labels.find(b); it != labels.end())
        label = it->second;
      else if (b >= 88 && b <= 167)
        label = "noise";
      else
        label = "?" + std::to_string(b);
      if (!runs.empty() && runs.back().first == label)
        ++runs.back().second;
      else
        runs.push_back({label, 1});
    }
  // A noise sample that happens to be 128 is still noise.
  std::vector<std::pair<std::string, size_t>> merged;
  for (size_t i = 0; i < runs.size(); ++i) {
    // Noise 10, sil 2, noise 5 becomes noise 17; four or more samples of 128 stay silence.
    bool inside = runs[i].first == "sil" && runs[i].second < 4 && i > 0 && i + 1 < runs.size() &&
                  runs[i - 1].first == "noise" && runs[i + 1].first == "noise";
    if ((inside || runs[i].first == "noise") && !merged.empty() && merged.back().first == "noise")
      merged.back().second += runs[i].second;
    else
      merged.push_back(runs[i]);
  }
  std::string out;
  for (const auto& [label, n] : merged) out += (out.empty() ? "" : " | ") + label + " " + std::to_string(n);
  return out;
}

}  // namespace synthtest
