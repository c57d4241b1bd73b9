// SPDX-License-Identifier: GPL-3.0-or-later
// The 24-bit and float samples held against the 16-bit ones by the rule that makes all three
// from one exact value x: 16-bit round(x), 24-bit round(256 x), float x / 32768.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "SampleSynthesis.h"
#include "SideBySide.h"

namespace quor::testing {
namespace {

constexpr int32_t kRatesTable[] = {11025, 22050, 44100, 48000, 88200, 96000, 192000};

// Each slot of `bytes` as an integer sample (16 or 24 bits) or a float scaled to 16 bits.
std::vector<double> slots(const std::vector<uint8_t>& bytes, SlotFormat format) {
  const auto width = static_cast<size_t>(slotBytes(format));
  std::vector<double> values;
  for (size_t at = 0; at + width <= bytes.size(); at += width) {
    const uint8_t* b = &bytes[at];
    if (format == SlotFormat::Float) {
      const uint32_t bits = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
      values.push_back(static_cast<double>(std::bit_cast<float>(bits)) * 32768.0);
    } else if (format == SlotFormat::TwentyFour) {
      const auto bits = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16);
      values.push_back(static_cast<int32_t>(bits << 8) >> 8);
    } else {
      values.push_back(static_cast<int16_t>(b[0] | b[1] << 8));
    }
  }
  return values;
}

std::vector<double> render(const ToneSetup& setup, bool sweep, int32_t waveform, int32_t bits,
                           int32_t frames, bool dither = false) {
  WorkingValues v = startedTone(setup, sweep);
  v.DitherState = kDitherSeed;
  const SlotFormat format = slotFormatOf(bits);
  std::vector<uint8_t> bytes(static_cast<size_t>(frames * slotBytes(format)));
  FillInputs in{waveform, false, sweep, bits};
  in.dither = dither;
  FillBuffer(v, in, bytes.data(), static_cast<int32_t>(bytes.size()));
  return slots(bytes, format);
}

// Over every rate, waveform, the offset and pulses: a 24-bit sample lies within 128 of 256
// times the 16-bit one (half a 16-bit step, as both round the same x) and a float sample
// within half a 16-bit step of it (plus float's own rounding, 2^-9 of a step). The offset's
// halving truncates each on its own scale, so there one whole 16-bit step is the bound.
TEST(ResolutionRule, EachFormatAgainstTheSixteenBitRenderAtEveryRate) {
  for (const int32_t rate : kRatesTable) {
    for (const int32_t waveform : {0, 1, 2}) {
      for (const bool offset : {false, true}) {
        for (const int32_t pulses : {0, 7}) {
          ToneSetup setup;
          setup.sampleRate = rate;
          setup.frequency = 997.0L;
          setup.finalFrequency = rate * 0.45L;
          setup.logarithmic = true;
          setup.samplesPerPeriod = rate / 2;
          setup.level = waveform == 1 ? 100 : 97;
          setup.pulsesPerSecond = pulses;
          setup.positiveOffset = offset;
          const bool sweep = waveform != 0;
          const int32_t frames = rate / 2;
          SCOPED_TRACE(::testing::Message() << "rate " << rate << " waveform " << waveform
                                            << " offset " << offset << " pulses " << pulses);
          const std::vector<double> sixteen = render(setup, sweep, waveform, 16, frames);
          const std::vector<double> wide = render(setup, sweep, waveform, 24, frames);
          const std::vector<double> floats = render(setup, sweep, waveform, 32, frames);
          ASSERT_EQ(sixteen.size(), static_cast<size_t>(frames));
          ASSERT_EQ(wide.size(), sixteen.size());
          ASSERT_EQ(floats.size(), sixteen.size());
          const double wideBound = offset ? 256.0 : 128.0;
          const double floatBound = offset ? 1.0 : 0.5 + 0x1p-9;
          size_t differing = 0;
          for (size_t i = 0; i < sixteen.size(); ++i) {
            ASSERT_LE(std::fabs(wide[i] - 256.0 * sixteen[i]), wideBound) << "sample " << i;
            ASSERT_LE(std::fabs(floats[i] - sixteen[i]), floatBound) << "sample " << i;
            differing += wide[i] != 256.0 * sixteen[i];
          }
          // The finer formats carry what the 16-bit rounding drops (the square wave at full
          // scale is the one signal that has nothing below a 16-bit step).
          if (waveform != 1) {
            EXPECT_GT(differing, sixteen.size() / 2);
          }
        }
      }
    }
  }
}

// Dither moves a sample by less than a step and a half of its own format from the exact value
// (the float render, which is not dithered, holds it to 2^-9 of a 16-bit step), averages out to
// it, changes about a third of the samples, and comes out the same from every start.
TEST(ResolutionRule, DitherIsTriangularAroundTheExactValueAndRepeats) {
  ToneSetup setup;
  setup.sampleRate = 48000;
  setup.frequency = 997.0L;
  setup.level = 40;  // a quiet tone, where dither matters
  const int32_t frames = 48000;
  setup.samplesPerPeriod = frames;
  const std::vector<double> exact = render(setup, false, 0, 32, frames);
  for (const int32_t bits : {16, 24}) {
    SCOPED_TRACE(bits);
    const double step = bits == 24 ? 256.0 : 1.0;
    const std::vector<double> plain = render(setup, false, 0, bits, frames);
    const std::vector<double> dithered = render(setup, false, 0, bits, frames, true);
    ASSERT_EQ(dithered.size(), exact.size());
    EXPECT_EQ(render(setup, false, 0, bits, frames, true), dithered);
    EXPECT_EQ(render(setup, false, 0, 32, frames, true), exact) << "float is never dithered";
    double sum = 0, squares = 0;
    size_t moved = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
      // In steps of the format's own; the float carries x to 2^-9 of a 16-bit step.
      const double error = dithered[i] - exact[i] * step;
      ASSERT_LT(std::fabs(error), 1.5 + step * 0x1p-9) << "sample " << i;
      sum += error;
      squares += error * error;
      moved += dithered[i] != plain[i];
    }
    const double n = static_cast<double>(exact.size());
    EXPECT_LT(std::fabs(sum / n), 0.02);
    // Rounding adds 1/12 of a step squared, triangular dither 1/6 more.
    EXPECT_NEAR(squares / n, 0.25, 0.03);
    EXPECT_GT(moved, exact.size() / 4);  // about a third of them
  }
}

}  // namespace
}  // namespace quor::testing
