// Stand-in until the notation helpers land.
#include "grid/notation.h"

#include "platform/trace.h"

namespace tavrim18 {

void ValueToDecimal() { platform::TraceLine("notation F3"); }
void DecimalToPowers() { platform::TraceLine("notation F4"); }

}  // namespace tavrim18
