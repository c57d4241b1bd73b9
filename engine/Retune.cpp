// SPDX-License-Identifier: GPL-3.0-or-later
// Retuning while a tone plays: the new frequency from the frame the device takes next, instead
// of after the audio already queued.
#include "ToneSwitch.h"

namespace quor {

void ToneSwitch::retune() {
  parameters_.fEditExit();
  if (!output_.active() || fade_.falling()) return;
  const int64_t played = output_.playedFrames();
  WorkingValues at;
  // A device that cannot say where it is hears the change after its queue, as an apply is.
  if (played < 0 || !valuesAt(played, at)) return;
  // The running state of that frame with the new parameters: the phase runs on unbroken, only
  // its increment changes.
  values_.Phase = at.Phase;
  values_.SampleCounter = at.SampleCounter;
  values_.CurrentSample = at.CurrentSample;
  values_.DitherState = at.DitherState;
  values_.Right.Phase = at.Right.Phase;
  values_.Right.CurrentSample = at.Right.CurrentSample;
  framesFilled_ = played;
  if (!output_.requeue()) stopsignal();
}

}  // namespace quor
