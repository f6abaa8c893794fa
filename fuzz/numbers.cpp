// A text as every number reading takes it: configuration integers and
// yes/no, cell values, the decimal and powers-of-ten helpers, and the
// number reader's words and clip names for whatever integer it gives.
#include "config/gnconfig.h"
#include "grid/notation.h"
#include "grid/tavrim18.h"
#include "reading/gnlenum.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 3);
  const std::string& text = p[0];
  bool valid = false;
  int32_t n = gnconfig::ReadInteger(text, &valid);
  gnconfig::ReadYesNo(text);
  std::string words = gnlenum::NumberToWords(n);
  gnlenum::ClipNames(words, n & 1);
  gnlenum::ClipNames(text, 0);
  if (std::optional<int32_t> cell = tavrim18::ParseCellValue(text)) gnlenum::NumberToWords(*cell);
  if (std::optional<double> d = tavrim18::ParseDecimal(text)) {
    tavrim18::GeneralDecimal(*d);
    tavrim18::PowerToDecimal(*d, gnconfig::ReadInteger(p[1]), gnconfig::ReadInteger(p[2]));
  }
  tavrim18::DecimalToPowerText(text);
  return 0;
}
