// A voice database (.IND and .DIF), a letter clip and a phoneme text, as
// anything at all (parts cut at "\n@@\n"; the first gives the cut, keep
// and word-pause settings within the ranges the configuration allows).
#include <filesystem>

#include "config/gnconfig.h"
#include "diphone/gnsint.h"
#include "platform/settings.h"
#include "support.h"

namespace {
int32_t Within(const std::string& s, size_t at, int32_t hi) {
  uint32_t v = 0;
  for (size_t i = at; i < at + 3 && i < s.size(); ++i) v = v << 8 | static_cast<uint8_t>(s[i]);
  return static_cast<int32_t>(v % (static_cast<uint32_t>(hi) + 1));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = [] {
    fuzzsupport::InitHeadless();
    std::string r = fuzzsupport::Dir();
    std::filesystem::create_directories(r + "/letras");
    std::filesystem::create_directories(r + "/difones");
    std::filesystem::create_directories(r + "/config/garnel");
    fuzzsupport::WriteFile(r + "/difones/regras.rgr", "(A)=a\n(B)=b\n( )= \n");
    fuzzsupport::WriteFile(r + "/difones/portug.exc", "ba=bA\n");
    fuzzsupport::WriteFile(r + "/config/garnel/GARNEL.INI",
                           "[TRADUTOR]\ndirLetras=" + r + "/letras\nDIRDIFONES=" + r + "/difones\n");
    return r;
  }();
  fuzzsupport::ResetHeadless();
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 5);
  fuzzsupport::WriteFile(root + "/difones/FUZZ.IND", p[1]);
  fuzzsupport::WriteFile(root + "/difones/FUZZ.DIF", p[2]);
  fuzzsupport::WriteFile(root + "/letras/_65.wav", p[3]);
  gnsint::SetVoiceDatabase("FUZZ");
  // The ranges the settings table allows.
  constexpr auto kMaxUnitCut = static_cast<int32_t>(platform::ExpandedKey{"SINTETIZADOR", "CORTEFON#"}.row->hi);
  constexpr auto kMaxWordPause = static_cast<int32_t>(platform::ExpandedKey{"SINTETIZADOR", "INTERPAL#"}.row->hi);
  gnsint::SetSynthesisParams(Within(p[0], 0, kMaxUnitCut), Within(p[0], 3, kMaxUnitCut),
                             Within(p[0], 6, kMaxWordPause));
  if (gnsint::StartSynthesizer() == 0) gnsint::SpeakPhonemes(p[4], static_cast<int>(size & 1));
  gnsint::CloseSynthesizer();
  return 0;
}
