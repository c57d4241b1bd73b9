// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What must hold of any tone the engine has started, whoever started it: a harness that plays
// through the simulated device checks its working values, the samples the device played and
// one more fill between guard bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "FuzzProperty.h"
#include "OutputDevice.h"
#include "ToneEngine.h"

namespace quor::fuzz {

inline void requireFiniteValues(const WorkingValues& v) {
  require(v.SampleRate > 0, "a positive sample rate");
  require(v.SamplesPerPeriod > 0, "a period of samples");
  for (float frequency : {v.NormInitFreq, v.NormFinalFreq})
    require(frequency > 0 && frequency < 0.5f, "frequencies within the bandwidth");
  for (double value :
       {v.PhaseIncrement, static_cast<double>(v.SweepStep), static_cast<double>(v.SweepFactor),
        static_cast<double>(v.AmplitudeFactor), static_cast<double>(v.DutyFraction), v.Phase})
    require(std::isfinite(value), "finite working values");
  require(v.PulsesPerSecond >= 0 && v.PulsesPerSecond <= v.SampleRate,
          "at least one sample per pulse");
}

// The checks of a harness are no code under test: coverage of their loops over every sample
// would only cost time and guide the fuzzer nowhere.
#define QUOR_FUZZ_UNCOVERED __attribute__((no_sanitize("coverage")))

// The largest integer of a format, its full scale; float samples are on the scale of 1.
constexpr double fullScaleOf(audio::SampleFormat format) {
  switch (format) {
    case audio::SampleFormat::Unsigned8:
      return 127;
    case audio::SampleFormat::Signed16:
      return 32767;
    case audio::SampleFormat::Signed24:
      return 8388607;
    case audio::SampleFormat::Float32:
      return 1;
  }
  return 1;
}

// One step of an integer format as a fraction of full scale; float samples have none.
constexpr double stepOf(audio::SampleFormat format) {
  return format == audio::SampleFormat::Float32 ? 0 : 1 / fullScaleOf(format);
}

// One sample of the format at `at`, as a fraction of full scale. The lowest integers (0 at 8
// bits, -32768 at 16) lie a step beyond -1, where the range check sees them.
QUOR_FUZZ_UNCOVERED inline double sampleAt(const uint8_t* at, audio::SampleFormat format) {
  int32_t raw = 0;
  switch (format) {
    case audio::SampleFormat::Unsigned8:
      raw = at[0] - 128;
      break;
    case audio::SampleFormat::Signed16:
      raw = static_cast<int16_t>(at[0] | at[1] << 8);
      break;
    case audio::SampleFormat::Signed24:
      raw = at[0] | at[1] << 8 | at[2] << 16;
      if (raw >= 1 << 23) raw -= 1 << 24;
      break;
    case audio::SampleFormat::Float32: {
      float value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
  }
  return raw / fullScaleOf(format);
}

// Every sample the device played lies within full scale of its format. A positive offset
// keeps the signal at or above its zero level, and at 16 bits a step above it, unless the soft
// start and stop fades it (offset included) to silence or a channel of two is silent, which
// is digital zero. Dither of a step either way may reach the format's lowest integer, held
// there, and a step below the zero level.
QUOR_FUZZ_UNCOVERED inline void requireSamplesInRange(const std::vector<uint8_t>& bytes,
                                                      audio::SampleFormat format, bool offset,
                                                      bool silenceAllowed, bool dithered) {
  const size_t step = audio::bytesPerSample(format);
  const bool zeroRefused =
      offset && !silenceAllowed && !dithered && format == audio::SampleFormat::Signed16;
  // Half a step more than the dither may take, so that no rounding of the fractions matters.
  const double ditherRoom = dithered ? 1.5 * stepOf(format) : 0;
  const double lowest = (offset ? 0.0 : -1.0) - ditherRoom;
  // One check of the extremes, not one a sample: the samples of a run are many.
  double least = 0, most = 0;
  bool finite = true, zero = false;
  for (size_t i = 0; i + step <= bytes.size(); i += step) {
    const double sample = sampleAt(bytes.data() + i, format);
    finite = finite && std::isfinite(sample);
    least = std::min(least, sample);
    most = std::max(most, sample);
    zero = zero || sample == 0;
  }
  require(finite, "finite samples");
  require(least >= lowest && most <= 1.0 && !(zeroRefused && zero),
          "samples within the format's range");
}

// One more fill of a buffer between guard bytes: not one of them may change.
QUOR_FUZZ_UNCOVERED inline void requireFillStaysInside(ToneEngine& engine, int32_t size) {
  constexpr size_t kGuard = 64;
  constexpr uint8_t kPattern = 0xA5;
  std::vector<uint8_t> memory(static_cast<size_t>(size) + 2 * kGuard, kPattern);
  int32_t filled = size;
  engine.toneSwitch.AudioOut1FillBuffer(memory.data() + kGuard, filled);
  require(filled == size, "the fill keeps the buffer's size");
  for (size_t i = 0; i < kGuard; ++i) {
    require(memory[i] == kPattern && memory[memory.size() - 1 - i] == kPattern,
            "no sample is written outside the buffer");
  }
}

}  // namespace quor::fuzz
