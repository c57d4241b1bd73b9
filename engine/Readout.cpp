// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency a frame plays, worked out from the fill that holds it rather than by filling
// again: the readout asks ten times a second and must cost nothing beside the tone.
#include <cmath>

#include "ToneSwitch.h"

namespace quor {

double ToneSwitch::frequencyAt(int64_t position) const {
  int64_t into = 0;
  const WorkingValues* v = fillHolding(position, into);
  if (v == nullptr || v->SampleRate <= 0) return -1.0;
  const int64_t period = v->SamplesPerPeriod;
  const int64_t counter = v->SampleCounter + into;
  long double increment = v->PhaseIncrement;
  int64_t steps = into;
  if (period > 0 && counter >= period && v->SampleCounter < period) {
    if (controls_.checked(Control::chkLoop)) {
      // The period started again from its first frequency.
      steps = counter - period;
      increment = static_cast<long double>(v->NormInitFreq) * kTwoPi;
    } else {
      steps = period - 1 - v->SampleCounter;  // the tone ended: its last frequency stays
    }
  }
  if (v->SweepFactor != 1.0f) {
    increment *=
        std::pow(static_cast<long double>(v->SweepFactor), static_cast<long double>(steps));
  } else {
    increment += static_cast<long double>(v->SweepStep) * steps;
  }
  return static_cast<double>(increment * v->SampleRate / kTwoPi);
}

}  // namespace quor
