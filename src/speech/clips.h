// Clips, spelling and the two signals of the session: the click and the
// error buzz; telephone key tones.
#pragma once
#include <cstdint>
#include <string>

#include "platform/settings.h"

namespace gnwin {

struct ClipDirs {
  std::string letters;  // character, telephone key and number word clips
  std::string special;  // named clips beginning with _
  std::string caller;   // named clips without _ (empty: current directory)
};

ClipDirs& Clips();
// The folders empty and the click as at module start (tests).
void ResetClips();

// The installation's folders under its root, where the voice builder puts
// the clips and the diphone databases.
inline constexpr char kLettersFolder[] = "som/letras";
inline constexpr char kDiphoneFolder[] = "som/difones";
// A folder of the installation as the built-in defaults name it, the
// Windows way under c:\kelbor\ and ending in a backslash.
std::string DefaultFolder(const char* folder);

// A folder key of TRADUTOR (DIRLETRAS, DIRDIFONES) as every reader takes
// it: the plain lookup, an empty value standing for a missing one.
std::string FolderSetting(platform::PlainKey key);

// A path from the configuration, the Windows way or not, as a Linux path.
// The built-in c:\kelbor\ defaults become directories of the data root.
std::string LocalPath(const std::string& path);
// Adds a trailing separator unless the text is empty or has one.
std::string WithSlash(const std::string& dir);

void PlayCharClip(uint8_t c);
void PlayClip(const std::string& name);
void SpellText(const std::string& text);
void ClickTone();
void ErrorBuzz();
void MakeWaveHeader(uint8_t* image, uint32_t data_size, uint32_t rate, uint16_t channels, uint16_t bits);
void PlayWaveImage(const uint8_t* image);
// Plays an image that is already as fast as the speed wants (diphones of
// the speed's database, joined rapido/ clips): the wave player does not
// shorten it again by dropping periods.
void PlayWaveImageUncut(const uint8_t* image);
// Whether the speed asks for the faster recordings of rapido/ (CORTAFALA).
bool FastClips();
void PlayDtmf(const std::string& text);

// The 256 click samples, built at first use.
const uint8_t* ClickSamples();

}  // namespace gnwin
