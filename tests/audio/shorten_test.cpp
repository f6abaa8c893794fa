// Period dropping on synthetic periodic signals, against values worked out
// by hand from the windows (11025 Hz: start 200, skip 80, width 50; other
// rates: 800, 320, 200). Periods are cut where the wave rises through
// silence, and the last part of a block is kept as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/gnwav.h"

namespace {

// 200 at every multiple of period, 160 just after it when shoulder, else 128.
std::vector<uint8_t> Pulses(size_t n, size_t period, bool shoulder = false) {
  std::vector<uint8_t> v(n, 128);
  for (size_t i = 0; i < n; ++i) {
    if (i % period == 0)
      v[i] = 200;
    else if (shoulder && i % period <= 3)
      v[i] = 160;
  }
  return v;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t to_incl) {
  return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to_incl) + 1};
}

uint32_t Shorten(std::vector<uint8_t>& v, uint16_t bits, uint32_t rate) {
  return gnwav::ShortenPeriods(v.data(), static_cast<uint32_t>(v.size()), bits, rate);
}

TEST(PeriodDropping, EveryOtherPeriodGoesAt11025Hz) {
  // Peaks at 0, 100, ..., 900, each where the wave rises out of silence.
  // First peak in 200..330 is 200. Then three rounds: drop 200..299, keep
  // 300..399; drop to 500, keep 500..599; drop to 700, keep 700..799; the
  // next round would start at 800 > 1000 - 260, and the rest of the block
  // (800..999) goes on as it was.
  std::vector<uint8_t> x = Pulses(1000, 100);
  std::vector<uint8_t> v = x;
  uint32_t n = Shorten(v, 8, 11025);
  ASSERT_EQ(n, 700u);
  v.resize(n);
  EXPECT_EQ(v, Cat({Slice(x, 0, 199), Slice(x, 300, 399), Slice(x, 500, 599), Slice(x, 700, 999)}));
}

TEST(PeriodDropping, PeriodsAreCutWhereTheWaveRisesThroughSilence) {
  // Each period rises 140, 170 to its peak 200 at +2: the cuts fall at the
  // rise (+0), not at the peak, so the kept periods meet as the wave meets
  // itself and nothing clicks.
  std::vector<uint8_t> x(1000, 128);
  for (size_t i = 0; i < x.size(); i += 100) {
    x[i] = 140;
    x[i + 1] = 170;
    x[i + 2] = 200;
    x[i + 3] = 150;
  }
  std::vector<uint8_t> v = x;
  uint32_t n = Shorten(v, 8, 11025);
  ASSERT_EQ(n, 700u);
  v.resize(n);
  EXPECT_EQ(v, Cat({Slice(x, 0, 199), Slice(x, 300, 399), Slice(x, 500, 599), Slice(x, 700, 999)}));
  int largest = 0;
  for (size_t i = 1; i < v.size(); ++i) largest = std::max(largest, std::abs(int(v[i]) - int(v[i - 1])));
  EXPECT_LE(largest, 50);  // the steps of the wave itself
}

TEST(PeriodDropping, OtherRatesUseTheWideWindows) {
  // 16000 Hz, peaks every 400: first peak in 800..1320 is 800; one round
  // drops 800..1199 and keeps 1200..1599; 1600 > 2000 - 1040 ends it, and
  // 1600..1999 go on as they were.
  std::vector<uint8_t> x = Pulses(2000, 400);
  std::vector<uint8_t> v = x;
  uint32_t n = Shorten(v, 8, 16000);
  ASSERT_EQ(n, 1600u);
  v.resize(n);
  EXPECT_EQ(v, Cat({Slice(x, 0, 799), Slice(x, 1200, 1999)}));
}

TEST(PeriodDropping, ShortBlocksStayWhole) {
  std::vector<uint8_t> x = Pulses(999, 100);
  std::vector<uint8_t> v = x;
  EXPECT_EQ(Shorten(v, 8, 11025), 999u);
  EXPECT_EQ(v, x);
}

TEST(PeriodDropping, SixteenBitSamplesBecomeTheirHighByteUnsigned) {
  // 0x1234 -> 0x92, 0xFFFF (-1) -> 0x7F, 0x8000 -> 0x00, 0x7FFF -> 0xFF.
  std::vector<uint8_t> v = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
  ASSERT_EQ(Shorten(v, 16, 16000), 4u);
  EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + 4), (std::vector<uint8_t>{0x92, 0x7F, 0x00, 0xFF}));
}

TEST(PeriodDropping, SixteenBitPulsesAreShortenedAfterConversion) {
  // The 8-bit pulses of the first case, written as 16-bit samples.
  std::vector<uint8_t> x = Pulses(1000, 100);
  std::vector<uint8_t> v;
  for (uint8_t s : x) {
    v.push_back(0);
    v.push_back(static_cast<uint8_t>(s ^ 0x80));
  }
  uint32_t n = Shorten(v, 16, 11025);
  ASSERT_EQ(n, 700u);
  v.resize(n);
  EXPECT_EQ(v, Cat({Slice(x, 0, 199), Slice(x, 300, 399), Slice(x, 500, 599), Slice(x, 700, 999)}));
}

TEST(PeriodDropping, AllZeroBlockEnds) {
  // No peak anywhere: each search takes the start of its range and moves on.
  std::vector<uint8_t> v(8192, 0);
  uint32_t n = Shorten(v, 8, 11025);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, 8192u);
}

TEST(PeriodDropping, NeverReadsOrReturnsPastTheBlock) {
  // 1000 samples at 16000 Hz: the first window (800..1320) overhangs the
  // block; the peak at 999 is the last sample there is.
  std::vector<uint8_t> v(1400, 255);
  for (size_t i = 0; i < 1000; ++i) v[i] = 128;
  v[999] = 200;
  EXPECT_LE(gnwav::ShortenPeriods(v.data(), 1000, 8, 16000), 1000u);
}

}  // namespace
