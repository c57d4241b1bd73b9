// SPDX-License-Identifier: GPL-3.0-or-later
// The plain definition of the samples: every step in extended precision, stored values
// rounded to their own width. Slow (one sinl per sample) and the yardstick for FillBuffer.
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "Conversions.h"
#include "Noise.h"
#include "PulseGate.h"
#include "SampleSynthesis.h"

namespace quor {

// NaN is not below zero, so it also answers +1.
int32_t sign(double x) {
  return x < 0 ? -1 : 1;
}

// The sine is rounded to float32 first, and the arcsine is taken of that float in extended
// precision as atan(a / sqrt(1 - a^2)); the product with 2/pi is rounded to float32 once.
float triangle(float x) {
  const float a = static_cast<float>(sinl(static_cast<long double>(x)));
  // At a = ±1 the quotient would divide by zero; ±1 is already (2/pi) asin(±1).
  if (std::fabs(a) == 1.0f) return a;
  const long double la = a;
  return static_cast<float>(atanl(la / sqrtl(1.0L - la * la)) * 2.0L / kPi);
}

namespace reference {

namespace {

// Steps the phase and sweep and answers the exact value on the 16-bit scale, before any
// rounding; nullopt in the silent part of a pulse.
std::optional<long double> nextExact(WorkingValues& v, int32_t waveform, bool sweep) {
  // The phase advances by the increment from before this sample's sweep update, with one rounding
  // from extended precision to double.
  v.Phase = static_cast<double>(static_cast<long double>(v.Phase) + v.PhaseIncrement);
  if (sweep) {
    v.PhaseIncrement = static_cast<double>(
        static_cast<long double>(v.PhaseIncrement) * v.SweepFactor + v.SweepStep);
  }
  // The wrap runs after the step and subtracts 2 pi once.
  if (static_cast<long double>(v.Phase) > kTwoPi) {
    v.Phase = static_cast<double>(static_cast<long double>(v.Phase) - kTwoPi);
  }
  // Noise steps on with the phase, also where a pulse silences it.
  int32_t noise = 0;
  if (isNoise(waveform)) noiseSamples(waveform, v.Noise, v.SampleRate, &v.Phase, 1, &noise);
  // The gate is tested after the phase, sweep and noise have stepped, so a silent sample still
  // moves the oscillator on.
  if (v.PulsesPerSecond != 0 && !pulseSounds(pulsePeriod(v), v.DutyFraction, v.SampleCounter))
    return std::nullopt;
  if (isNoise(waveform)) return noiseExact(v.AmplitudeFactor, noise);
  const long double scale = 32767.0L * v.AmplitudeFactor;
  switch (waveform) {
    case static_cast<int32_t>(WaveformKind::Sine):
      return sinl(static_cast<long double>(v.Phase)) * scale;
    case static_cast<int32_t>(WaveformKind::Square):
      // sinl's result is rounded to double before its sign is taken; a zero sine counts as
      // positive, giving +scale.
      return sign(static_cast<double>(sinl(v.Phase))) * scale;
    case static_cast<int32_t>(WaveformKind::Triangular):
      // The triangle sees the phase rounded to float32.
      return triangle(static_cast<float>(v.Phase)) * scale;
    default:
      return 0.0L;
  }
}

}  // namespace

int32_t NextSampleIn(WorkingValues& v, int32_t waveform, bool sweep, SlotFormat format,
                     bool dither) {
  const std::optional<long double> exact = nextExact(v, waveform, sweep);
  // A silent sample returns before dithering, so it draws no dither value.
  if (!exact) return zeroLevel(format, v.PositiveOffsetOn);
  int32_t sample = 0;
  // Noise is not dithered: it needs no help to hide its rounding.
  if (dither && format != SlotFormat::Float && !isNoise(waveform)) {
    sample = ditheredSample(format, *exact, v.DitherState);
    return v.PositiveOffsetOn ? withPositiveOffset(format, sample) : sample;
  }
  switch (format) {
    case SlotFormat::TwentyFour:
      // 24-bit full scale is 256 times the 16-bit scale; an exact 1.5 gives 384.
      sample = RoundHalfEven(*exact * 256.0L);
      break;
    case SlotFormat::Float:
      sample = floatSampleOf(*exact);
      break;
    // Sixteen and Eight both keep the 16-bit value; storeSlot scales it down to a byte.
    default:
      sample = RoundHalfEven(*exact);
      break;
  }
  return v.PositiveOffsetOn ? withPositiveOffset(format, sample) : sample;
}

int32_t NextSample(WorkingValues& v, int32_t waveform, bool sweep) {
  return NextSampleIn(v, waveform, sweep, SlotFormat::Sixteen, false);
}

namespace {

// A period with no samples never sounds, looping or not, so such a tone cannot start.
bool computesSample(const WorkingValues& v, bool loop) {
  // With SamplesPerPeriod at 0 or below, neither side holds, even when looping.
  return v.SampleCounter < v.SamplesPerPeriod || (loop && v.SamplesPerPeriod > 0);
}

void endOfSlot(WorkingValues& v, bool loop) {
  v.SampleCounter = nextCounter(v.SampleCounter);
  // Looping restarts the counter and the increment, so each period repeats the same sweep.
  if (v.SampleCounter == v.SamplesPerPeriod && loop) {
    v.SampleCounter = 0;
    v.PhaseIncrement = initialIncrement(v);
  }
}

bool answer(const WorkingValues& v, bool loop) {
  if (v.SamplesPerPeriod <= 0) return false;
  return !(v.SampleCounter >= v.SamplesPerPeriod && !loop);
}

}  // namespace

bool FillBuffer(WorkingValues& v, const FillInputs& in, uint8_t* buffer, int32_t size) {
  const SlotFormat format = slotFormatOf(in.bitsPerSample);
  const int32_t width = slotBytes(format);
  if (format != SlotFormat::Eight) {
    // A trailing partial slot is left unwritten: with size 7 and width 3, slots start at 0 and 3,
    // and byte 6 is untouched.
    for (int32_t slot = 0; slot + width <= size; slot += width) {
      if (computesSample(v, in.loop))
        v.CurrentSample = NextSampleIn(v, in.waveform, in.sweep, format, in.dither);
      storeSlot(format, v.CurrentSample, buffer + slot);
      endOfSlot(v, in.loop);
    }
  } else {
    for (int32_t slot = 0; slot < size; ++slot) {
      if (computesSample(v, in.loop)) {
        // In the byte format a gated-off sample skips NextSampleIn altogether, so the phase does
        // not step and the previous sample is stored again.
        const bool gatedOff =
            v.PulsesPerSecond != 0 && !pulseSounds(pulsePeriod(v), v.DutyFraction, v.SampleCounter);
        if (!gatedOff)
          v.CurrentSample = NextSampleIn(v, in.waveform, in.sweep, format, in.dither);
      }
      storeSlot(format, v.CurrentSample, buffer + slot);
      endOfSlot(v, in.loop);
    }
  }
  return answer(v, in.loop);
}

}  // namespace reference

double nextDither(uint64_t& state) {
  const auto uniform = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 53 bits scaled by 2^-53 give a uniform value in [0, 1).
    return static_cast<double>(state >> 11) * 0x1p-53;  // [0, 1)
  };
  const double first = uniform();
  // The sum of two uniforms minus 1 is triangular on (-1, 1).
  return first + uniform() - 1.0;
}

int32_t ditheredSample(SlotFormat format, long double exact, uint64_t& state) {
  const long double d = nextDither(state);
  switch (format) {
    case SlotFormat::TwentyFour:
      return std::clamp(RoundHalfEven(exact * 256.0L + d), -8388608, 8388607);
    case SlotFormat::Eight:
      // The rounding is at the byte's step, then scaled back to the 16-bit scale; exact 300 with d
      // near 0 gives 1, stored as 256.
      return std::clamp(RoundHalfEven(exact / 256.0L + d), -128, 127) * 256;
    default:
      return std::clamp(RoundHalfEven(exact + d), -32768, 32767);
  }
}

int32_t floatSampleOf(long double exact) {
  const auto f = static_cast<float>(exact / 32768.0L);
  // Every NaN maps to one bit pattern, whatever sign it carried.
  return std::isnan(f) ? 0x7FC00000 : std::bit_cast<int32_t>(f);
}

void storeSlot(SlotFormat format, int32_t sample, uint8_t* to) {
  const auto bits = static_cast<uint32_t>(sample);
  switch (format) {
    case SlotFormat::Eight:
      // Integer division truncates toward zero: -32768 gives 0, 32767 gives 255, and -100 gives
      // 128.
      to[0] = static_cast<uint8_t>(sample / 256 + 128);
      return;
    case SlotFormat::Float:
      // The cases fall through to write the low bytes in little-endian order: 4 bytes for Float, 3
      // for TwentyFour, 2 for Sixteen.
      to[3] = static_cast<uint8_t>(bits >> 24);
      [[fallthrough]];
    case SlotFormat::TwentyFour:
      to[2] = static_cast<uint8_t>(bits >> 16);
      [[fallthrough]];
    case SlotFormat::Sixteen:
      to[1] = static_cast<uint8_t>(bits >> 8);
      to[0] = static_cast<uint8_t>(bits & 0xFF);
      return;
  }
}

int32_t withPositiveOffset(SlotFormat format, int32_t sample) {
  switch (format) {
    case SlotFormat::TwentyFour:
      // The division truncates toward zero, so -8388608 gives 0 and 8388607 gives 8388607.
      return sample / 2 + 4194304;
    case SlotFormat::Float:
      // The float is halved and lifted by 0.5, then put back on the 16-bit scale because
      // floatSampleOf divides by 32768.
      return floatSampleOf((std::bit_cast<float>(sample) * 0.5f + 0.5f) * 32768.0L);
    default:
      return sample / 2 + 16384;
  }
}

int32_t zeroLevel(SlotFormat format, bool positiveOffset) {
  // With the offset, the silent level is 16384, 4194304, or the bits of 0.5f.
  return positiveOffset ? withPositiveOffset(format, 0) : 0;
}

}  // namespace quor
