// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "ToneControls.h"
#include "ToneOutput.h"
#include "WorkingValues.h"

namespace quor {

// Twice the bandwidth named by an FSList item, rounded: the sample rate it gives.
int32_t sampleRateOfBandwidth(const std::string& bandwidthText);
// The apply's rule for every frequency: above 0 and strictly below half the sample rate, and
// large enough to leave something when divided by the sample rate in single precision.
bool frequencyWithinBandwidth(float hertz, int32_t sampleRate);
// What the start of a tone says of the text of the frequency field `field` (fEdit, fInit or
// fFinal) at the bandwidth `bandwidthText` and its sample rate: empty when the value plays or
// is no number, which the apply replaces before it looks.
std::string frequencyProblemOf(Control field, const std::string& text, int32_t sampleRate,
                               const std::string& bandwidthText);

// What the start of a binaural tone says of the frequency text `text` with the beat `beatText`
// (a Beat field's text): empty when the right channel's frequency, the two together, plays.
std::string binauralProblemOf(const std::string& text, const std::string& beatText,
                              int32_t sampleRate, const std::string& bandwidthText);
// The frequency fields are enabled for the waveforms that have a frequency (all but white, pink
// and brown noise).
void enableFrequencyFields(ToneControls& controls);

// The beat that a Beat field's text gives: its number held within 0.1 to 100 Hz, the default
// beat for a text that is no number.
float beatOf(const std::string& beatText);

// Derives the working values from the window's tone controls: the apply operation and the
// handlers of the level, bandwidth, resolution and pulse switch. Handlers throw ToneError.
class ToneParameters {
 public:
  ToneParameters(WorkingValues& values, ToneControls& controls, ToneOutput& output);

  void fEditExit();  // the apply
  void AmplitudeChange();
  void AmplitudeExit();
  void FSListChange();
  void cboSoundQualityChange();
  void PulsedOnClick();
  // The Channels list: the Beat field is for Binaural only; then the apply.
  void ChannelsChange();
  void WaveFormChange();
  // Leaving the Beat field: a text that is no number becomes the default beat, one outside
  // 0.1 to 100 Hz the nearest end; then the apply.
  void BeatExit();
  // The sweep kinds' check boxes: a synchronized sweep is a logarithmic one, so checking
  // Synchronized checks Logarithmic and unchecking Logarithmic unchecks Synchronized.
  // Neither applies: the next apply reads them, as it reads Logarithmic.
  void LogarithmicClick();
  void SynchronizedClick();
  // fEditChange, fInitChange and fFinalChange: a non-empty text that is no number becomes "1000".
  void frequencyTextChange(Control field);
  // The exit of a frequency field: the apply, and, now that the value is used, what is wrong
  // with it said once.
  void frequencyFieldExit(Control field);

  // What keeps the apply from taking the frequencies, with how to mend it ("15000 Hz is not
  // below the bandwidth, 11025 Hz: choose a higher bandwidth"); empty when they are valid.
  // Given a field, that field's own value only.
  std::string frequencyProblem() const;
  std::string frequencyProblem(Control field) const;

  // The sample rate of the selected bandwidth: twice its value, rounded.
  int32_t sampleRateFromBandwidth() const;

 private:
  struct Frequencies {
    float NormInitFreq, NormFinalFreq;
    double PhaseIncrement;
    float SweepStep, SweepFactor;
  };
  Frequencies frequenciesOf(float initialHertz, float finalHertz) const;
  void deriveFrequencies();
  std::string binauralProblem() const;

  WorkingValues& values_;
  ToneControls& controls_;
  ToneOutput& output_;
};

}  // namespace quor
