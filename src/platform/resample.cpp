/*
 * Turns 16-bit samples into floats at another rate in one call to the soxr library, which is
 * reached through a shared library object and needed only when the rates differ.
 */
#include "platform/resample.h"

#include <soxr.h>

#include "platform/dynlib.h"

namespace platform {
namespace {

SharedLibrary& Soxr() {
  static SharedLibrary lib("libsoxr.so.0");
  return lib;
}

}  // namespace

std::vector<float> Resample(const std::vector<int16_t>& in, int in_rate, int out_rate) {
  std::vector<float> out;
  if (in.empty() || in_rate <= 0 || out_rate <= 0) return out;
  if (in_rate == out_rate) {
    out.reserve(in.size());
    for (int16_t v : in) out.push_back(v / 32768.f);
    return out;
  }
  if (!Soxr().Available()) return out;
  // Room for the expected length plus 64 spare samples: 1600 samples from 16000 to 11025 Hz give
  // 1102 + 64 = 1166. The vector is cut to the count really written afterwards.
  out.resize(static_cast<size_t>(double(in.size()) * out_rate / in_rate) + 64);
  size_t done = 0;
  soxr_io_spec_t io = GN_DYNAMIC(Soxr(), soxr_io_spec)(SOXR_INT16_I, SOXR_FLOAT32_I);
  soxr_quality_spec_t q = GN_DYNAMIC(Soxr(), soxr_quality_spec)(SOXR_HQ, 0);
  soxr_error_t err = GN_DYNAMIC(Soxr(), soxr_oneshot)(in_rate, out_rate, 1, in.data(), in.size(), nullptr, out.data(),
                                                      out.size(), &done, &io, &q, nullptr);
  if (err) return {};
  out.resize(done);
  return out;
}

}  // namespace platform
