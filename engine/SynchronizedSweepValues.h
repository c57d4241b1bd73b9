// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace quor {

// The working values of a synchronized exponential sweep, the sweep kind whose rate L is
// rounded so that the initial frequency times L is a whole number of cycles. Then the phase
// 2 pi f1 L (exp(t / L) - 1) ends every harmonic's impulse response at L ln m ahead of the
// linear one, which a deconvolution relies on.
struct SynchronizedSweepValues {
  bool On = false;          // the Sweep page with Synchronized checked, after an apply
  int32_t Cycles = 0;       // f1 L: round(f1 T / ln(f2 / f1)), at least 1
  long double Rate = 0.0L;  // L in samples: Cycles x SampleRate / f1
  float FadeInMs = 0.0f;    // half-Hann fades at the start and the end of the period
  float FadeOutMs = 0.0f;
};

}  // namespace quor
