// The letter-to-sound rules, the respellings and the text, all three as
// anything at all (parts cut at "\n@@\n"): loading, then TranslateText.
#include "diphone/gntradutor.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string rules = fuzzsupport::Dir() + "/regras.rgr", exceptions = fuzzsupport::Dir() + "/portug.exc";
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 3);
  fuzzsupport::WriteFile(rules, p[0]);
  fuzzsupport::WriteFile(exceptions, p[1]);
  if (gntradutor::LoadLetterRules(rules) && gntradutor::LoadWordExceptions(exceptions)) gntradutor::TranslateText(p[2]);
  gntradutor::FreeLetterRules();
  return 0;
}
