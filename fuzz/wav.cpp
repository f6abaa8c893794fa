// A WAV file as anything at all, through every reader: the wave player
// (with and without its speed options), the number reader's clips and the
// voice builder's recordings.
#include <filesystem>

#include "audio/gnwav.h"
#include "reading/gnlenum.h"
#include "speech/clips.h"
#include "support.h"
#include "tools/voicebuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    fuzzsupport::InitHeadless();
    std::string d = fuzzsupport::Dir() + "/letras/";
    std::filesystem::create_directories(d);
    gnwin::Clips().letters = d;
    return d;
  }();
  fuzzsupport::ResetHeadless();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string clip = dir + gnlenum::ClipName("um");
  fuzzsupport::WriteFile(clip, bytes);

  std::vector<int16_t> samples;
  int rate = 0;
  voicebuild::ReadPcmWave(clip, &samples, &rate);

  gnwav::SetPlayback({.fast_rate = (size & 2) != 0, .cut_speech = (size & 1) != 0});
  gnwav::WavePlayFile(clip);
  gnwav::SetPlayback({});

  gnlenum::PlayWords("um", 0);
  return 0;
}
