// The MBROLA-based engine's five stages on any text, with the real data
// files of the data root: normalisation, tokens and contours,
// transcription, durations and pitch, down to the lines MBROLA reads.
#include "platform/platform.h"
#include "support.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = [] {
    fuzzsupport::InitHeadless();
    const std::string d = platform::DataRoot() + "/zornatts/";
    bool ok = zorna::LoadAbbreviations(d + "portug.abr") &&
              zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc") &&
              zorna::LoadProsody(d + "portug.pro") && zorna::LoadDiphoneList(d + "portug.dfn");
    if (!ok) {
      std::fprintf(stderr, "fuzz: the engine's data files are missing in %s\n", d.c_str());
      std::abort();
    }
    return true;
  }();
  (void)loaded;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(text)), true);
  zorna::PhonemeList phonemes = zorna::TranscribeTokens(lines);
  zorna::BuildPhonemeLines(phonemes, 1.0 + static_cast<double>(size % 7) / 10, 0.8);
  return 0;
}
