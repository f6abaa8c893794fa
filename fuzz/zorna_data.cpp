// The MBROLA-based engine's data files as anything at all (parts cut at
// "\n@@\n": abbreviations, rules, respellings, prosody, diphone list, then
// a text): loading each, then the five stages on the text.
#include "support.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string d = [] {
    fuzzsupport::InitHeadless();
    return fuzzsupport::Dir() + "/";
  }();
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 6);
  const char* names[] = {"portug.abr", "portug.nrl", "portug.exc", "portug.pro", "portug.dfn"};
  for (int i = 0; i < 5; ++i) fuzzsupport::WriteFile(d + names[i], p[static_cast<size_t>(i)]);
  zorna::ResetProsody();
  zorna::LoadAbbreviations(d + "portug.abr");
  zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc");
  zorna::LoadProsody(d + "portug.pro");
  zorna::LoadDiphoneList(d + "portug.dfn");
  std::vector<std::string> lines = zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(p[5])), true);
  zorna::BuildPhonemeLines(zorna::TranscribeTokens(lines), 1.0, 1.0);
  zorna::FreeRules();
  zorna::FreeDiphoneList();
  return 0;
}
