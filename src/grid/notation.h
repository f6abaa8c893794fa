// The two powers-of-ten helpers of the grid tool (F3, F4).
#pragma once

namespace tavrim18 {

void ValueToDecimal();
void DecimalToPowers();

}  // namespace tavrim18
