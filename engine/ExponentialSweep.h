// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SampleSynthesis.h"
#include "ToneControls.h"
#include "WorkingValues.h"

namespace quor {

// A synchronized exponential sweep from f1 to f2 Hz for a period of T seconds:
//   K = round(f1 T / ln(f2 / f1)), at least 1 (cycles),  L = K / f1 (seconds),
//   phase(t) = 2 pi K (exp(t / L) - 1),  frequency f1 exp(t / L),
// so that f1 L is the whole number K. The period adapts to the rounded L: it is
// T' = L ln(f2 / f1), which in samples is round(L fs ln(f2 / f1)); sample n of it is
// w(phase(n / fs)) at the level, times the fades, w the waveform of the phase. Every sample is
// worked out from n in extended precision, never by stepping, so that sample n of a render is
// the formula's, however long the sweep. Harmonic m of a distorted sweep deconvolves L ln m
// ahead of the linear response.
struct SynchronizedSweepShape {
  int32_t cycles = 0;    // K
  long double rate = 0;  // L in samples
  int32_t samples = 0;   // T' in samples
};

// Empty unless 0 < f1 < f2 and the sample rate and period are positive.
std::optional<SynchronizedSweepShape> synchronizedSweepShape(float initialHertz, float finalHertz,
                                                             int32_t seconds, int32_t sampleRate);

inline constexpr const char* kFallingSynchronizedSweep =
    "A synchronized sweep rises: choose a final frequency above the initial one";

// What keeps the window's sweep fields from a synchronized sweep: empty unless the sweep page
// is active with Synchronized checked and the final frequency is not above the initial one.
std::string synchronizedSweepProblem(const ToneControls& controls);

// The apply's part: Synchronized on the Sweep page derives K and L and sets the period in
// samples to T'. The fades are not the window's and keep their values.
void applySynchronizedSweep(WorkingValues& values, const ToneControls& controls);

// The phase of sample n in radians, within 0..2 pi.
long double synchronizedPhase(const SynchronizedSweepValues& sweep, int64_t n);
// The half-Hann fades' gain at sample n of a period of `samples`: 0.5 (1 - cos(pi k / F)) for
// the k-th of the F samples of a fade, 1 between them.
long double synchronizedFade(const SynchronizedSweepValues& sweep, int32_t sampleRate,
                             int32_t samples, int64_t n);
// Sample n before the level: the waveform of the phase times the fades, within -1..1.
long double synchronizedValue(const WorkingValues& values, int32_t waveform, int64_t n);

// Where harmonic m lands, in samples ahead of the linear response: L ln m.
long double harmonicLead(const SynchronizedSweepValues& sweep, int m);

// The fill of a synchronized sweep, for the same slots as FillChannel; pulses, the positive
// offset, the formats and dither as in every fill. A loop starts each period at phase 0.
bool FillSynchronizedSweep(WorkingValues& values, const FillInputs& inputs, uint8_t* buffer,
                           int32_t slots, int32_t stride);

// The period's samples on the float scale (full scale 1), as a 32-bit float render holds them.
std::vector<double> synchronizedSweepSamples(const WorkingValues& values, int32_t waveform);

// The inverse filter: the sweep reversed in time with an envelope falling 6 dB per octave as
// its frequency falls, sample n being the sweep's N - 1 - n times exp(-n / L), scaled so that
// the sweep convolved with it peaks at 1 (divided by the sum of the sweep's squares under that
// envelope, which is the value at lag N - 1). Their convolution's spectrum is then flat.
std::vector<double> synchronizedInverse(const std::vector<double>& sweep, long double rate);

}  // namespace quor
