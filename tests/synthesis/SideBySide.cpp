// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideBySide.h"

#include <bit>
#include <cmath>
#include <vector>

namespace quor::testing {

// Builds the values from the setup with no fill run; each frequency is normalised by the rate and
// stored as float32, and later steps derive from those floats rather than from the long double
// hertz.
WorkingValues startedTone(const ToneSetup& s, bool sweep) {
  WorkingValues v;
  v.SampleRate = s.sampleRate;
  v.PulsesPerSecond = s.pulsesPerSecond;
  v.DutyFraction = static_cast<float>(s.dutyCycle / 100.0f);
  v.PositiveOffsetOn = s.positiveOffset;
  v.SamplesPerPeriod = s.samplesPerPeriod;
  const long double rate = s.sampleRate;
  const long double f = s.frequency;
  const long double g = sweep ? s.finalFrequency : s.frequency;
  v.NormInitFreq = static_cast<float>(f / rate);
  v.NormFinalFreq = static_cast<float>(g / rate);
  // The increment comes from the rounded float, so the phase step matches the stored NormInitFreq
  // rather than the exact hertz.
  v.PhaseIncrement = static_cast<double>(v.NormInitFreq * 2.0L * kPi);
  // From the stored float32 frequencies, as the apply does.
  const long double steps = s.samplesPerPeriod - 1;
  // Chosen so NormInitFreq times SweepFactor to the power samplesPerPeriod - 1 gives
  // NormFinalFreq; 3000 samples per period means 2999 steps.
  if (sweep && s.logarithmic) {
    v.SweepFactor =
        static_cast<float>(expl((logl(v.NormFinalFreq) - logl(v.NormInitFreq)) / steps));
  } else if (sweep) {
    v.SweepStep = static_cast<float>((static_cast<long double>(v.NormFinalFreq) - v.NormInitFreq) *
                                     2.0L * kPi / steps);
  }
  // Level in dB below 100: 100 gives 1, and 71 gives 10^(-29/20), about 0.0355.
  v.AmplitudeFactor = static_cast<float>(powl(10.0L, (s.level - 100) / 20.0L));
  v.Phase = 0.0;
  v.SampleCounter = 0;
  return v;
}

namespace {

// Bitwise comparison tells -0.0 from 0.0 and counts a NaN equal to the same NaN, which == would
// not.
bool sameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

}  // namespace

::testing::AssertionResult fillsAgree(WorkingValues& values, const FillInputs& inputs, int32_t size,
                                      int32_t buffers, int64_t* samples) {
  // The plain path works on its own copy; `values` keeps the fast path's state for the caller.
  WorkingValues plain = values;
  // Guard bytes past the last slot show a write beyond it; the widest store is 16 bytes.
  constexpr int32_t kGuard = 16;
  // The two paths start from different fill bytes, so any byte one path skips shows as a
  // difference.
  std::vector<uint8_t> fast(static_cast<size_t>(size + kGuard), 0xA5);
  std::vector<uint8_t> slow(static_cast<size_t>(size + kGuard), 0x5A);
  for (int32_t n = 0; n < buffers; ++n) {
    const bool fastAnswer = FillBuffer(values, inputs, fast.data(), size);
    const bool slowAnswer = reference::FillBuffer(plain, inputs, slow.data(), size);
    const int32_t width = slotBytes(slotFormatOf(inputs.bitsPerSample));
    // Only whole slots are written: 4095 bytes at 16 bits gives 4094, at 32 bits 4092.
    const int32_t written = size / width * width;
    for (int32_t i = 0; i < written; ++i) {
      if (fast[i] != slow[i]) {
        return ::testing::AssertionFailure()
               << "buffer " << n << " byte " << i << ": fast " << int(fast[i]) << ", plain "
               << int(slow[i]) << " (counter now " << plain.SampleCounter << ")";
      }
    }
    // The tail of a partial slot and the guard must keep the fast path's fill byte.
    for (int32_t i = written; i < size + kGuard; ++i) {
      if (fast[i] != 0xA5) return ::testing::AssertionFailure() << "wrote past the end, byte " << i;
    }
    if (fastAnswer != slowAnswer) {
      return ::testing::AssertionFailure() << "buffer " << n << ": answers differ";
    }
    if (!sameBits(values.Phase, plain.Phase) ||
        !sameBits(values.PhaseIncrement, plain.PhaseIncrement) ||
        values.SampleCounter != plain.SampleCounter ||
        values.CurrentSample != plain.CurrentSample || values.DitherState != plain.DitherState) {
      return ::testing::AssertionFailure()
             << "buffer " << n << ": working values differ: phase " << values.Phase << " / "
             << plain.Phase << ", increment " << values.PhaseIncrement << " / "
             << plain.PhaseIncrement << ", counter " << values.SampleCounter << " / "
             << plain.SampleCounter << ", sample " << values.CurrentSample << " / "
             << plain.CurrentSample;
    }
    // Counts slots, not bytes: 4095 bytes at 16 bits adds 2047 per buffer.
    if (samples != nullptr) *samples += size / width;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quor::testing
