// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExponentialSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Conversions.h"
#include "NoteName.h"
#include "PulseGate.h"
#include "ToneError.h"
#include "ToneParameters.h"

namespace quor {

namespace {

// The sweep's two frequencies as the apply reads them, or nothing for a text that is no number.
std::optional<float> hertzIn(const ToneControls& controls, Control field) {
  // A text that is not a number makes FrequencyToFloat throw ToneError. It is caught here and
  // turned into an empty result, so that callers simply see no sweep instead of having to handle
  // the error.
  try {
    return FrequencyToFloat(controls.text(field));
  } catch (const ToneError&) {
    return std::nullopt;
  }
}

bool synchronizedPage(const ToneControls& controls) {
  return controls.activePage() == SignalPage::Sweep && controls.checked(Control::Synchronized);
}

int32_t fadeSamples(float milliseconds, int32_t sampleRate) {
  // The negated test catches zero, negative and NaN lengths alike. For example, 10 ms at 48000 Hz
  // gives 480 samples, and any result too large for int32 is held at its maximum.
  if (!(milliseconds > 0)) return 0;
  const long double samples = static_cast<long double>(milliseconds) * sampleRate / 1000.0L;
  return samples >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : RoundHalfEven(samples);
}

// An unknown waveform value gives silence. The square wave is the sign of the sine. The triangle
// is worked out from a float phase, so it is less precise than the other two.
long double waveOf(int32_t waveform, long double phase) {
  switch (waveform) {
    case static_cast<int32_t>(WaveformKind::Sine):
      return sinl(phase);
    case static_cast<int32_t>(WaveformKind::Square):
      return sign(static_cast<double>(sinl(phase)));
    case static_cast<int32_t>(WaveformKind::Triangular):
      return triangle(static_cast<float>(phase));
    default:
      return 0.0L;
  }
}

// The exact value on the 16-bit scale in CurrentSample's terms, as every fill stores it.
int32_t sampleOf(SlotFormat format, long double exact, bool dither, WorkingValues& v) {
  // Dither is applied only to integer formats. Because the exact value is on the 16-bit scale,
  // 24-bit samples are multiplied by 256 first: 1000.5 becomes 256128.
  int32_t sample = 0;
  if (dither && format != SlotFormat::Float) {
    sample = ditheredSample(format, exact, v.DitherState);
  } else if (format == SlotFormat::Float) {
    sample = floatSampleOf(exact);
  } else {
    sample = RoundHalfEven(exact * (format == SlotFormat::TwentyFour ? 256.0L : 1.0L));
  }
  return v.PositiveOffsetOn ? withPositiveOffset(format, sample) : sample;
}

}  // namespace

std::optional<SynchronizedSweepShape> synchronizedSweepShape(float initialHertz, float finalHertz,
                                                             int32_t seconds, int32_t sampleRate) {
  // The negated comparisons also reject NaN. A final frequency equal to the initial one counts as
  // not rising.
  if (!(initialHertz > 0) || !(finalHertz > initialHertz) || seconds <= 0 || sampleRate <= 0)
    return std::nullopt;
  const long double f1 = initialHertz;
  // Take f1 = 20, f2 = 20000, T = 10 and fs = 48000. Then ln 1000 is 6.9078, the cycles are 28.95
  // and K becomes 29. L is 29 · 48000 / 20 = 69600 samples, and T' is 69600 · 6.9078 ≈ 480780
  // samples, a little over 10 s.
  const long double octaves = logl(static_cast<long double>(finalHertz) / f1);
  const long double cycles = f1 * seconds / octaves;
  SynchronizedSweepShape shape;
  shape.cycles = cycles >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                               : std::max(1, RoundHalfEven(cycles));
  shape.rate = shape.cycles * static_cast<long double>(sampleRate) / f1;
  const long double samples = shape.rate * octaves;
  // A period that would not fit in int32 samples makes the whole shape empty.
  if (samples >= std::numeric_limits<int32_t>::max()) return std::nullopt;
  shape.samples = RoundHalfEven(samples);
  return shape;
}

std::string synchronizedSweepProblem(const ToneControls& controls) {
  if (!synchronizedPage(controls)) return {};
  const std::optional<float> f1 = hertzIn(controls, Control::fInit);
  const std::optional<float> f2 = hertzIn(controls, Control::fFinal);
  // Texts that cannot be read are not reported here. Only a final frequency at or below the
  // initial one gives the message.
  if (!f1 || !f2 || *f2 > *f1) return {};
  return kFallingSynchronizedSweep;
}

void applySynchronizedSweep(WorkingValues& v, const ToneControls& controls) {
  SynchronizedSweepValues& s = v.Synchronized;
  // The sweep is cleared first so that every early return leaves it off. SamplesPerPeriod changes
  // only when a shape is found.
  s.On = false;
  if (!synchronizedPage(controls)) return;
  const std::optional<float> f1 = hertzIn(controls, Control::fInit);
  const std::optional<float> f2 = hertzIn(controls, Control::fFinal);
  if (!f1 || !f2) return;
  const auto shape = synchronizedSweepShape(
      *f1, *f2, LenientInteger(controls.text(Control::Duration)), v.SampleRate);
  if (!shape) return;
  s.On = true;
  s.Cycles = shape->cycles;
  s.Rate = shape->rate;
  v.SamplesPerPeriod = shape->samples;
}

long double synchronizedPhase(const SynchronizedSweepValues& s, int64_t n) {
  // In cycles first, so that the whole cycles drop out before the phase is scaled.
  const long double cycles = s.Cycles * expm1l(static_cast<long double>(n) / s.Rate);
  return (cycles - floorl(cycles)) * kTwoPi;
}

long double synchronizedFade(const SynchronizedSweepValues& s, int32_t sampleRate, int32_t samples,
                             int64_t n) {
  long double gain = 1.0L;
  const int32_t in = fadeSamples(s.FadeInMs, sampleRate);
  const int32_t out = fadeSamples(s.FadeOutMs, sampleRate);
  // Sample 0 of a fade-in has gain 0. The last sample of the period has fromEnd 0, so it also has
  // gain 0. Clamping fromEnd at 0 keeps any n beyond the period silent as well.
  if (n < in) gain *= 0.5L * (1.0L - cosl(kPi * n / in));
  const int64_t fromEnd = static_cast<int64_t>(samples) - 1 - n;
  if (fromEnd < out) gain *= 0.5L * (1.0L - cosl(kPi * std::max<int64_t>(fromEnd, 0) / out));
  return gain;
}

long double synchronizedValue(const WorkingValues& v, int32_t waveform, int64_t n) {
  const SynchronizedSweepValues& s = v.Synchronized;
  return waveOf(waveform, synchronizedPhase(s, n)) *
         synchronizedFade(s, v.SampleRate, v.SamplesPerPeriod, n);
}

long double harmonicLead(const SynchronizedSweepValues& s, int m) {
  // For example, with L = 69600 samples the second harmonic lands 69600 · ln 2 ≈ 48243 samples
  // ahead.
  return s.Rate * logl(static_cast<long double>(m));
}

bool FillSynchronizedSweep(WorkingValues& v, const FillInputs& in, uint8_t* buffer, int32_t slots,
                           int32_t stride) {
  const SlotFormat format = slotFormatOf(in.bitsPerSample);
  const bool eightBit = format == SlotFormat::Eight;
  const long double scale = 32767.0L * v.AmplitudeFactor;
  for (int32_t slot = 0; slot < slots; ++slot) {
    // A new sample is worked out while the counter is inside the period, or for as long as a loop
    // with a positive period runs. Otherwise the last CurrentSample is stored again.
    if (v.SampleCounter < v.SamplesPerPeriod || (in.loop && v.SamplesPerPeriod > 0)) {
      const bool gatedOff =
          v.PulsesPerSecond != 0 && !pulseSounds(pulsePeriod(v), v.DutyFraction, v.SampleCounter);
      if (!gatedOff) {
        v.Phase = static_cast<double>(synchronizedPhase(v.Synchronized, v.SampleCounter));
        v.CurrentSample = sampleOf(
            format, synchronizedValue(v, in.waveform, v.SampleCounter) * scale, in.dither, v);
      } else if (!eightBit) {
        // The 8-bit fill holds its last byte through the silent part of a pulse, as every
        // 8-bit fill does.
        v.CurrentSample = zeroLevel(format, v.PositiveOffsetOn);
      }
    }
    storeSlot(format, v.CurrentSample, buffer + static_cast<ptrdiff_t>(slot) * stride);
    v.SampleCounter = nextCounter(v.SampleCounter);
    // When looping, the counter wraps to 0 on reaching the period, so every period starts again at
    // phase 0.
    if (v.SampleCounter == v.SamplesPerPeriod && in.loop) v.SampleCounter = 0;
  }
  if (v.SamplesPerPeriod <= 0) return false;
  // The answer is false when there is no period, or when the counter has reached the end without a
  // loop.
  return !(v.SampleCounter >= v.SamplesPerPeriod && !in.loop);
}

std::vector<double> synchronizedSweepSamples(const WorkingValues& v, int32_t waveform) {
  std::vector<double> samples(static_cast<size_t>(std::max(0, v.SamplesPerPeriod)));
  // Dividing by 32768 puts full scale at 1, which matches the float format's scale.
  const long double scale = 32767.0L * v.AmplitudeFactor / 32768.0L;
  for (size_t n = 0; n < samples.size(); ++n)
    samples[n] =
        static_cast<double>(synchronizedValue(v, waveform, static_cast<int64_t>(n)) * scale);
  return samples;
}

std::vector<double> synchronizedInverse(const std::vector<double>& sweep, long double rate) {
  const size_t n = sweep.size();
  std::vector<double> inverse(n);
  long double peak = 0;
  for (size_t k = 0; k < n; ++k) {
    // Sample k of the sweep is sample n - 1 - k of the inverse, which falls from its start,
    // the sweep's end, as the frequency falls: f / f2.
    const long double envelope = expl(-static_cast<long double>(n - 1 - k) / rate);
    inverse[n - 1 - k] = static_cast<double>(sweep[k] * envelope);
    peak += static_cast<long double>(sweep[k]) * sweep[k] * envelope;
  }
  // A silent sweep gives a peak of 0, and its all-zero inverse is then left unscaled.
  if (peak > 0)
    for (double& x : inverse) x = static_cast<double>(x / peak);
  return inverse;
}

void ToneParameters::LogarithmicClick() {
  // Together with SynchronizedClick, this keeps Synchronized from staying checked while
  // Logarithmic is unchecked.
  if (!controls_.checked(Control::Logarithmic)) controls_.setChecked(Control::Synchronized, false);
}

void ToneParameters::SynchronizedClick() {
  if (controls_.checked(Control::Synchronized)) controls_.setChecked(Control::Logarithmic, true);
}

}  // namespace quor
