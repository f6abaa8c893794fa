/*
 * Plays short recorded sounds from the clip folders and two signals built in memory, the click and
 * the buzz. Folder settings may be written the Windows way; file playback passes its path through
 * LocalPath just before the wave player gets it. The folders and the click image share one state
 * object, which session start-up fills with directories. Most playing functions first let pending
 * speech finish, so that sounds follow the speech in order.
 */
#include "speech/clips.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <string_view>
#include <vector>

#include "audio/gnwav.h"
#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "speech/speech.h"

namespace gnwin {
namespace {

// The root of the built-in defaults as LocalPath sees it: slashes, one at
// the end.
std::string DefaultRootSlashed() {
  std::string root = std::string(gnconfig::kDefaultRoot) + "/";
  std::replace(root.begin(), root.end(), '\\', '/');
  return root;
}

// Header space followed by 256 samples: 64 of noise, then 192 at the midpoint 128, which is
// silence in 8-bit sound. The constructor leaves the header unset; ClickTone writes it before
// queueing the image.
struct ClickImage {
  uint8_t image[platform::kWaveHeaderSize + 256];
  ClickImage() {
    // Any values from 128 to 187 will do; a fixed seed keeps runs alike.
    std::minstd_rand rng(1378);
    for (int i = 0; i < 256; ++i)
      image[platform::kWaveHeaderSize + i] = static_cast<uint8_t>(i < 64 ? 128 + static_cast<int>(rng() % 60) : 128);
  }
};

// The clip folders and the click, built when the module is first used.
struct ClipState {
  ClipDirs dirs;
  ClickImage click;
};

// Built on the first call, so use during another module's static initialization is also in order.
ClipState& TheClips() {
  static ClipState s;
  return s;
}

ClickImage& Click() { return TheClips().click; }

void PlayFile(const std::string& path) { gnwav::WavePlayFile(LocalPath(path)); }

}  // namespace

ClipDirs& Clips() { return TheClips().dirs; }
// Assigns in place, so a pointer from ClickSamples stays valid; the fixed seed gives the same
// samples again.
void ResetClips() { TheClips() = ClipState{}; }

const uint8_t* ClickSamples() { return Click().image + platform::kWaveHeaderSize; }

std::string WithSlash(const std::string& dir) {
  // An empty setting must stay empty: a lone backslash would become "/" in LocalPath, the system
  // root.
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir;
  return dir + "\\";
}

std::string DefaultFolder(const char* folder) {
  std::string dir = DefaultRootSlashed() + folder + "/";
  std::replace(dir.begin(), dir.end(), '/', '\\');
  return dir;
}

std::string FolderSetting(platform::PlainKey key) {
  std::string dir = platform::PlainSetting(key);
  return dir.empty() ? platform::DefaultOf(*key.row) : dir;
}

// With the default root c:\kelbor\, "C:\KELBOR\som\a.wav" becomes the data root plus "/som/a.wav",
// and "d:\sons\a.wav" becomes "/sons/a.wav". Other paths only have their backslashes turned.
std::string LocalPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  const std::string root = DefaultRootSlashed();
  if (p.size() >= root.size()) {
    bool same = true;
    // Only the given path is lowered, so the default root itself has to be in lower case to match.
    for (size_t i = 0; i < root.size() && same; ++i) same = std::tolower(static_cast<unsigned char>(p[i])) == root[i];
    // The data root is a name of the system, in UTF-8; inside, paths are code page text.
    if (same) return platform::Utf8ToCp1252(platform::DataRoot()) + "/" + p.substr(root.size());
  }
  // Another drive letter: the path after it, taken from the root.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) return p.substr(2);
  return p;
}

void PlayCharClip(uint8_t c) {
  WaitPendingSpeech();
  // Files are named by the decimal byte value: "A" plays _65.wav.
  PlayFile(TheClips().dirs.letters + "_" + std::to_string(c) + ".wav");
}

void PlayClip(const std::string& name) {
  WaitPendingSpeech();
  bool special = !name.empty() && name[0] == '_';
  PlayFile((special ? TheClips().dirs.special : TheClips().dirs.caller) + name + ".wav");
}

void SpellText(const std::string& text) {
  // Inside SpeakText the whole text is already remembered; keeping a spelled fragment here would
  // make SayAgain repeat only that.
  if (Speech().speaking == 0) RememberSaid(text, true);
  if (Speech().screen_reader) return;
  for (unsigned char c : text) {
    if (gncrt::KeyPressed()) return;
    PlayCharClip(c);
  }
}

void MakeWaveHeader(uint8_t* image, uint32_t data_size, uint32_t rate, uint16_t channels, uint16_t bits) {
  platform::WriteWaveHeader(image, data_size, rate, channels, bits);
  // Must follow the full header write, which covers this field too.
  platform::WriteLe16(image + 32, 1);  // block align stays 1 whatever the format
}

void ClickTone() {
  WaitPendingSpeech();
  platform::TraceLine("click");
  gnwav::ScopedPlayback whole(gnwav::Playing().Uncut());
  MakeWaveHeader(Click().image, 256, 11025, 1, 8);
  gnwav::WaveQueueImage(Click().image);
  WaitUntilQuiet();
}

void ErrorBuzz() {
  WaitPendingSpeech();
  while (gncrt::KeyPressed()) gncrt::ReadKey();
  platform::TraceLine("buzz");
  // The screen reader's user hears the terminal's bell instead.
  if (Speech().screen_reader) {
    gncrt::Bell();
    return;
  }
  static const uint8_t kPattern[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  uint8_t image[platform::kWaveHeaderSize + 512];
  for (int i = 0; i < 512; ++i) image[platform::kWaveHeaderSize + i] = kPattern[i % 8];
  // Ends on the midpoint instead of the pattern's 112.
  image[platform::kWaveHeaderSize + 511] = 128;
  MakeWaveHeader(image, 512, 11025, 1, 8);
  gnwav::WaveQueueImage(image);
  WaitUntilQuiet();
}

void PlayWaveImage(const uint8_t* image) {
  WaitPendingSpeech();
  gnwav::WaveQueueImage(image);
  WaitUntilQuiet();
}

void PlayWaveImageUncut(const uint8_t* image) {
  // Has to stay in scope until PlayWaveImage has finished waiting.
  gnwav::ScopedPlayback whole(gnwav::Playing().Uncut());
  PlayWaveImage(image);
}

bool FastClips() { return gnwav::Playing().cut_speech; }

void PlayDtmf(const std::string& text) {
  gnwav::ScopedPlayback normal_rate(gnwav::Playing().NormalRate());
  for (unsigned char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if ((c >= '0' && c <= '9') || c == '#' || c == '*') {
      // The star key's clip is dtmf_X.wav, as Windows file names cannot hold an asterisk.
      std::string key(1, c == '*' ? 'X' : static_cast<char>(c));
      PlayFile(TheClips().dirs.letters + "dtmf_" + key + ".wav");
      WaitUntilQuiet();
      gncrt::Delay(100);
    } else if (c == ',') {
      gncrt::Delay(1000);
    }
  }
}

}  // namespace gnwin
