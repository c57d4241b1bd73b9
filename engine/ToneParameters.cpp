// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Channels.h"
#include "Conversions.h"
#include "ExponentialSweep.h"
#include "FrequencyScale.h"
#include "NoteName.h"
#include "ToneError.h"
#include "WindowLayout.h"

namespace quor {
namespace {

struct FrequencyField {
  Control control;
  const char* repairText;  // what the apply writes over a text that is no number
  const char* caption;     // how a message names the field; the constant frequency needs none
};

constexpr FrequencyField kFrequencyFields[] = {{Control::fEdit, "1000", ""},
                                               {Control::fInit, "100", "Initial Frequency: "},
                                               {Control::fFinal, "10000", "Final Frequency: "}};

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The shortest text that reads back as the same float, with a decimal point whatever the locale.
std::string decimalText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

float normalised(float hertz, int32_t sampleRate) {
  return static_cast<float>(static_cast<long double>(hertz) / sampleRate);
}

double incrementOf(float normalisedFrequency) {
  return static_cast<double>(static_cast<long double>(normalisedFrequency) * 2.0L * kPi);
}

// Period in whole seconds times the sample rate. Beyond 32 bits the product is held at the
// largest period that can be counted instead of wrapping to a negative number.
int32_t samplesPerPeriod(int32_t seconds, int32_t sampleRate) {
  const long long product = static_cast<long long>(seconds) * sampleRate;
  return static_cast<int32_t>(std::clamp<long long>(product, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t sampleRateOfBandwidth(const std::string& bandwidthText) {
  return RoundHalfEven(2.0L * IntlStrToFloat(bandwidthText));
}

bool frequencyWithinBandwidth(float hertz, int32_t sampleRate) {
  // A frequency whose share of the sample rate rounds to nothing is none: a logarithmic sweep
  // from it multiplies by infinity, and the phase becomes no number.
  return hertz > 0 && hertz < static_cast<long double>(sampleRate) / 2 &&
         normalised(hertz, sampleRate) > 0;
}

std::string frequencyProblemOf(Control control, const std::string& text, int32_t sampleRate,
                               const std::string& bandwidthText) {
  const auto field = std::find_if(std::begin(kFrequencyFields), std::end(kFrequencyFields),
                                  [control](const auto& f) { return f.control == control; });
  if (field == std::end(kFrequencyFields)) return {};
  float hertz = 0;
  try {
    hertz = FrequencyToFloat(text);
  } catch (const ToneError&) {
    return {};  // no number: the apply puts the field's own default there
  }
  if (frequencyWithinBandwidth(hertz, sampleRate)) return {};
  // A note is said with the frequency it names, which is what the range is about.
  const std::string said =
      field->caption + trimmed(text) +
      (noteFrequency(text, noteReference()) ? " (" + decimalText(hertz) + " Hz) " : " Hz ");
  if (hertz <= 0) return said + "is not above 0 Hz: choose a higher frequency";
  if (hertz < static_cast<long double>(sampleRate) / 2) {
    return said + "is too low to play: choose a higher frequency";
  }
  // Beyond the widest bandwidth no bandwidth helps.
  const bool widerExists = hertz < IntlStrToFloat(bandwidthItems().back());
  return said + "is not below the bandwidth, " + bandwidthText +
         " Hz: " + (widerExists ? "choose a higher bandwidth" : "choose a lower frequency");
}

float beatOf(const std::string& beatText) {
  float beat = 0;
  try {
    beat = IntlStrToFloat(beatText);
  } catch (const ToneError&) {
    beat = IntlStrToFloat(kDefaultBeat);
  }
  // NaN compares false both ways and becomes the lowest beat.
  if (!(beat >= kLowestBeat)) return kLowestBeat;
  return std::min(beat, kHighestBeat);
}

std::string binauralProblemOf(const std::string& text, const std::string& beatText,
                              int32_t sampleRate, const std::string& bandwidthText) {
  float hertz = 0;
  try {
    hertz = FrequencyToFloat(text);
  } catch (const ToneError&) {
    return {};
  }
  const float right = static_cast<float>(static_cast<long double>(hertz) + beatOf(beatText));
  if (!frequencyWithinBandwidth(hertz, sampleRate) || frequencyWithinBandwidth(right, sampleRate)) {
    return {};  // a left frequency that does not play is said as such
  }
  return "Binaural: the right channel's " +
         frequencyProblemOf(Control::fEdit, decimalText(right), sampleRate, bandwidthText);
}

ToneParameters::ToneParameters(WorkingValues& values, ToneControls& controls, ToneOutput& output)
    : values_(values), controls_(controls), output_(output) {}

int32_t ToneParameters::sampleRateFromBandwidth() const {
  return sampleRateOfBandwidth(controls_.text(Control::FSList));
}

void ToneParameters::fEditExit() {
  for (const auto& field : kFrequencyFields) {
    try {
      FrequencyToFloat(controls_.text(field.control));
    } catch (const ToneError&) {
      controls_.setText(field.control, field.repairText);
    }
  }

  output_.setWaveDevice(static_cast<uint32_t>(controls_.itemIndex(Control::WaveDevice) - 1));
  values_.SampleRate = sampleRateFromBandwidth();

  // Pulse rates beyond the sample rate would give a pulse period of no samples, and negative
  // ones a period that never sounds: both are held within 0..SampleRate.
  values_.PulsesPerSecond = std::clamp(LenientInteger(controls_.text(Control::Pulses)), 0,
                                       std::max(values_.SampleRate, 0));
  // A change of state runs PulsedOnClick, and with it a nested apply, right here.
  controls_.setChecked(Control::PulsedOn, values_.PulsesPerSecond > 0);

  // A duty beyond the range of a float would round to infinity, which is no working value. Any
  // duty of 100 or more lets every sample sound, so the largest float does the same.
  constexpr long double kLargestDuty = std::numeric_limits<float>::max();
  const float duty = static_cast<float>(
      std::clamp(LenientDecimal(controls_.text(Control::DutyCycle)), -kLargestDuty, kLargestDuty));
  values_.DutyFraction = static_cast<float>(static_cast<long double>(duty) / 100.0L);
  values_.PositiveOffsetOn = controls_.checked(Control::chkPositiveOffset);
  try {
    IntlStrToFloat(controls_.text(Control::Beat));
  } catch (const ToneError&) {
    controls_.setText(Control::Beat, kDefaultBeat);
  }
  const ChannelMode before = values_.Channels;
  values_.Channels = channelModeOfIndex(controls_.itemIndex(Control::Channels));
  // A tone that turns binaural while it plays goes on in the right channel where that channel
  // was, rather than starting its wave over with a click. A start resets both phases anyway.
  if (values_.Channels == ChannelMode::Binaural && before != ChannelMode::Binaural) {
    values_.Right.Phase = values_.Phase;
    values_.Right.CurrentSample = values_.CurrentSample;
  }

  if (const std::string problem = frequencyProblem(); !problem.empty()) {
    // Going on would play a frequency that no field shows.
    if (output_.active()) {
      output_.stopAtOnce();
      controls_.showMessage(problem);
    }
    return;
  }

  const float f = FrequencyToFloat(controls_.text(Control::fEdit));
  if (controls_.menuChecked(MenuOption::ShowFrequencySlider) && controls_.sliderExists()) {
    controls_.setSliderPosition(SliderPosition(f));
  }

  values_.SamplesPerPeriod =
      samplesPerPeriod(LenientInteger(controls_.text(Control::Duration)), values_.SampleRate);
  deriveFrequencies();
  applySynchronizedSweep(values_, controls_);
}

std::string ToneParameters::frequencyProblem() const {
  for (const auto& field : kFrequencyFields) {
    if (std::string problem = frequencyProblem(field.control); !problem.empty()) return problem;
  }
  if (std::string problem = synchronizedSweepProblem(controls_); !problem.empty()) return problem;
  return binauralProblem();
}

// The right channel of a binaural tone plays every frequency of the left plus the beat, and
// each of those must play as any frequency must.
std::string ToneParameters::binauralProblem() const {
  if (channelModeOfIndex(controls_.itemIndex(Control::Channels)) != ChannelMode::Binaural) {
    return {};
  }
  const bool constant = controls_.activePage() == SignalPage::Constant;
  for (Control field : {Control::fEdit, Control::fInit, Control::fFinal}) {
    if ((field == Control::fEdit) != constant) continue;
    std::string problem = binauralProblemOf(controls_.text(field), controls_.text(Control::Beat),
                                            values_.SampleRate, controls_.text(Control::FSList));
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string ToneParameters::frequencyProblem(Control control) const {
  return frequencyProblemOf(control, controls_.text(control), values_.SampleRate,
                            controls_.text(Control::FSList));
}

void ToneParameters::frequencyFieldExit(Control field) {
  const bool sounding = output_.active();
  fEditExit();
  // A tone that the apply stopped has been said already.
  if (sounding) return;
  if (const std::string problem = frequencyProblem(field); !problem.empty()) {
    controls_.showMessage(problem);
  }
}

ToneParameters::Frequencies ToneParameters::frequenciesOf(float initialHertz,
                                                          float finalHertz) const {
  const WorkingValues& v = values_;
  Frequencies f{};
  f.NormInitFreq = normalised(initialHertz, v.SampleRate);
  f.PhaseIncrement = incrementOf(f.NormInitFreq);
  if (controls_.activePage() == SignalPage::Constant) {
    f.NormFinalFreq = f.NormInitFreq;
    f.SweepStep = 0.0f;
    f.SweepFactor = 1.0f;
    return f;
  }

  f.NormFinalFreq = normalised(finalHertz, v.SampleRate);
  // A period of one sample or none has no step between samples: it cannot sweep.
  const bool canSweep = v.SamplesPerPeriod > 1;
  const long double steps = canSweep ? static_cast<long double>(v.SamplesPerPeriod) - 1 : 1;
  if (controls_.checked(Control::Logarithmic)) {
    f.SweepFactor =
        canSweep ? static_cast<float>(expl((logl(f.NormFinalFreq) - logl(f.NormInitFreq)) / steps))
                 : 1.0f;
    f.SweepStep = 0.0f;
  } else {
    f.SweepFactor = 1.0f;
    f.SweepStep =
        canSweep ? static_cast<float>((static_cast<long double>(f.NormFinalFreq) - f.NormInitFreq) *
                                      2.0L * kPi / steps)
                 : 0.0f;
  }
  return f;
}

void ToneParameters::deriveFrequencies() {
  WorkingValues& v = values_;
  const bool constant = controls_.activePage() == SignalPage::Constant;
  const float initial =
      FrequencyToFloat(controls_.text(constant ? Control::fEdit : Control::fInit));
  const float final = constant ? initial : FrequencyToFloat(controls_.text(Control::fFinal));
  const Frequencies left = frequenciesOf(initial, final);
  v.NormInitFreq = left.NormInitFreq;
  v.NormFinalFreq = left.NormFinalFreq;
  v.PhaseIncrement = left.PhaseIncrement;
  v.SweepStep = left.SweepStep;
  v.SweepFactor = left.SweepFactor;
  if (v.Channels != ChannelMode::Binaural) return;

  // The right channel is the same tone with every frequency raised by the beat: a mono tone of
  // its own, sample for sample.
  const float beat = beatOf(controls_.text(Control::Beat));
  const auto raised = [beat](float hertz) {
    return static_cast<float>(static_cast<long double>(hertz) + beat);
  };
  Frequencies right = frequenciesOf(raised(initial), raised(final));
  if (right.SweepFactor != 1.0f || left.SweepFactor != 1.0f) {
    // A logarithmic sweep of the raised ends would drift from the beat between them; the right
    // increment follows the left's instead, times its factor plus what keeps it the beat above:
    // (l + b) F + b (1 - F) = l F + b.
    const long double beatIncrement = incrementOf(normalised(beat, v.SampleRate));
    right.SweepFactor = left.SweepFactor;
    right.SweepStep = static_cast<float>(beatIncrement * (1.0L - left.SweepFactor));
  }
  v.Right.NormInitFreq = right.NormInitFreq;
  v.Right.NormFinalFreq = right.NormFinalFreq;
  v.Right.PhaseIncrement = right.PhaseIncrement;
  v.Right.SweepStep = right.SweepStep;
  v.Right.SweepFactor = right.SweepFactor;
}

void ToneParameters::AmplitudeChange() {
  const Control a = Control::Amplitude;
  if (controls_.text(a).empty()) {
    controls_.setText(a, "100");
  } else {
    try {
      if (IntlStrToFloat(controls_.text(a)) > 100) controls_.setText(a, "100");
      if (IntlStrToFloat(controls_.text(a)) < 0) controls_.setText(a, "0");
    } catch (const ToneError&) {
      controls_.setText(a, "100");
    }
  }
  const int32_t level = StrictInteger(controls_.text(a));
  values_.AmplitudeFactor = static_cast<float>(powl(10.0L, (level - 100) / 20.0L));
}

void ToneParameters::AmplitudeExit() {
  const int32_t level = std::clamp(LenientInteger(controls_.text(Control::Amplitude)), 0, 100);
  controls_.setText(Control::Amplitude, std::to_string(level));
}

void ToneParameters::FSListChange() {
  values_.SampleRate = sampleRateFromBandwidth();
  const int32_t half = values_.SampleRate / 2;
  if (controls_.sliderExists()) {
    controls_.setSliderRange(SliderMaximumOfRate(values_.SampleRate), std::to_string(half));
  }
  for (const auto& field : kFrequencyFields) {
    if (FrequencyToFloat(controls_.text(field.control)) > half) {
      controls_.setText(field.control, std::to_string(half));
    }
  }
  fEditExit();
}

void ToneParameters::cboSoundQualityChange() {
  output_.setQuantization(8 * controls_.itemIndex(Control::cboSoundQuality) + 8);
}

void ToneParameters::PulsedOnClick() {
  const bool on = controls_.checked(Control::PulsedOn);
  for (Control c :
       {Control::Pulses, Control::DutyCycle, Control::PulsesUpDown, Control::DutyCycleUpDown}) {
    controls_.setEnabled(c, on);
  }
  if (!on) {
    controls_.setText(Control::Pulses, "0");
  } else if (controls_.text(Control::Pulses) == "0") {
    controls_.setText(Control::Pulses, "1");
  }
  fEditExit();
}

void ToneParameters::WaveFormChange() {
  enableFrequencyFields(controls_);
  fEditExit();
}

void enableFrequencyFields(ToneControls& controls) {
  const int waveform = controls.itemIndex(Control::WaveForm);
  // Band noise takes its centre from them; the other noises have no frequency.
  const bool frequency = !isNoise(waveform) || waveform == static_cast<int>(WaveformKind::Band);
  for (Control c : {Control::fEdit, Control::fInit, Control::fFinal})
    controls.setEnabled(c, frequency);
}

void ToneParameters::ChannelsChange() {
  const bool binaural =
      channelModeOfIndex(controls_.itemIndex(Control::Channels)) == ChannelMode::Binaural;
  controls_.setEnabled(Control::Beat, binaural);
  fEditExit();
}

void ToneParameters::BeatExit() {
  const std::string text = controls_.text(Control::Beat);
  try {
    const float beat = IntlStrToFloat(text);
    if (!(beat >= kLowestBeat && beat <= kHighestBeat)) {
      controls_.setText(Control::Beat, decimalText(beatOf(controls_.text(Control::Beat))));
    }
  } catch (const ToneError&) {
    controls_.setText(Control::Beat, kDefaultBeat);
  }
  fEditExit();
}

void ToneParameters::frequencyTextChange(Control field) {
  const std::string text = controls_.text(field);
  // A note name is typed a letter at a time: "C" is on its way to "C#5".
  if (text.empty() || isNoteNameBeginning(text)) return;
  try {
    FrequencyToFloat(text);
  } catch (const ToneError&) {
    controls_.setText(field, "1000");
  }
}

}  // namespace quor
