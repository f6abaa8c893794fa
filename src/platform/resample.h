// Sample-rate conversion of 16-bit mono sound.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// in at in_rate, as floats in -1..1 at out_rate; empty on failure.
std::vector<float> Resample(const std::vector<int16_t>& in, int in_rate, int out_rate);

}  // namespace platform
