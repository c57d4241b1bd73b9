// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneSwitch.h"

#include <algorithm>

#include "Channels.h"
#include "Conversions.h"
#include "SampleSynthesis.h"

namespace quor {

ToneSwitch::ToneSwitch(WorkingValues& values, ToneControls& controls, ToneOutput& output,
                       ToneParameters& parameters)
    : values_(values), controls_(controls), output_(output), parameters_(parameters) {}

void ToneSwitch::setOutputSettingsEnabled(bool enabled) {
  for (Control c : {Control::FSList, Control::Buffers, Control::BufferSizeEdit, Control::WaveDevice,
                    Control::cboSoundQuality}) {
    controls_.setEnabled(c, enabled);
  }
}

void ToneSwitch::stopsignal() {
  output_.stopAtOnce();
}

void ToneSwitch::OnButtonClick() {
  if (output_.active()) {
    // The stop notification comes after this returns; it must not flash the screen.
    suppressFlash_ = true;
    stopsignal();
    return;
  }

  // A previous device that is still closing reports its end now, not during the new tone.
  output_.finishPendingStop();
  parameters_.fEditExit();
  // The fields show what plays, or nothing plays: the last good frequencies are no longer
  // on any field.
  if (const std::string problem = parameters_.frequencyProblem(); !problem.empty()) {
    controls_.showMessage(problem);
    controls_.hideScriptDialog();
    return;
  }
  values_.SampleCounter = 0;
  values_.Phase = 0.0;
  values_.DitherState = kDitherSeed;
  resetNoise(values_.Noise, values_.NoiseSeed);
  values_.Right.Phase = 0.0;
  // Read before the settings are locked, so that a list without a usable item ends the start
  // with its conversion error instead of leaving the settings locked without a tone.
  const int32_t buffers = StrictInteger(controls_.text(Control::Buffers));
  const int32_t bufferSize = StrictInteger(controls_.text(Control::BufferSizeEdit));
  setOutputSettingsEnabled(false);
  channels_ = fixedChannels_ != 0 ? fixedChannels_ : channelCount(values_.Channels);
  output_.setStereo(channels_ == 2);
  output_.setFrameRate(values_.SampleRate);
  output_.setNumBuffers(buffers);
  output_.setBufferSize(bufferSize);
  firstFillAhead_ = true;
  firstFillRefused_ = false;
  const bool started = output_.start();
  firstFillAhead_ = false;
  if (started) return;

  // A period too short for one buffer never fills one; the sound system's words would not say
  // why, nor what to change.
  if (values_.SamplesPerPeriod <= 0) {
    controls_.showMessage(kPeriodTooShort);
  } else if (firstFillRefused_) {
    controls_.showMessage(kShorterThanOneBuffer);
  } else {
    controls_.showMessage(std::string(kSoundcardError) + "\r" + output_.errorMessage());
  }
  stopsignal();
  values_.ToneBusy = false;
  controls_.hideScriptDialog();
  setOutputSettingsEnabled(true);
}

void ToneSwitch::followChannelCount() {
  if (fixedChannels_ != 0 || restarting_ || !output_.active()) return;
  if (channelCount(values_.Channels) == channels_) return;
  // The start reads the settings again, which may come back here.
  restarting_ = true;
  OnButtonClick();  // the stop, which flashes nothing
  OnButtonClick();  // the start, after the stop's notification has been handled
  restarting_ = false;
}

void ToneSwitch::AudioOut1Start() {
  controls_.setLed(LedColour::Lime);
  values_.ToneBusy = true;
}

void ToneSwitch::AudioOut1Stop() {
  const bool stoppedByToggle = suppressFlash_;
  suppressFlash_ = false;
  if (controls_.menuChecked(MenuOption::FlashScreenWhenFinished) && !stoppedByToggle) {
    controls_.flashScreen();
  }
  setOutputSettingsEnabled(true);
  controls_.setLed(LedColour::Red);
  values_.ToneBusy = false;
  // A device that went away while the tone played (a sound server that stopped, a card
  // pulled out) ends the tone as a failed start does: said, and a script run ends.
  if (const std::string failure = output_.failureSinceStart(); !failure.empty()) {
    controls_.showMessage(std::string(kSoundcardError) + "\r" + failure);
    controls_.hideScriptDialog();
  }
}

bool ToneSwitch::AudioOut1FillBuffer(uint8_t* Buffer, int32_t& Size) {
  FillInputs inputs;
  inputs.waveform = controls_.itemIndex(Control::WaveForm);
  inputs.loop = controls_.checked(Control::chkLoop);
  inputs.sweep = controls_.activePage() == SignalPage::Sweep;
  inputs.bitsPerSample = output_.quantization();
  inputs.dither = controls_.menuChecked(MenuOption::Dither);
  const int64_t counterBefore = values_.SampleCounter;
  const bool more = FillFrames(values_, inputs, channels_, Buffer, Size);
  if (firstFillAhead_) {
    firstFillAhead_ = false;
    firstFillRefused_ = !more;
  }
  if (!endBuffersAtPeriod_ || inputs.loop) return more;
  const int64_t bytesPerFrame = slotBytes(slotFormatOf(inputs.bitsPerSample)) * channels_;
  const int64_t frames = Size / bytesPerFrame;
  const int64_t inPeriod = std::clamp<int64_t>(values_.SamplesPerPeriod - counterBefore, 0, frames);
  Size = static_cast<int32_t>(inPeriod * bytesPerFrame);
  // The tone's first buffer keeps the start's rule; later ones go on while they carry the tone.
  return counterBefore == 0 ? more : inPeriod > 0;
}

}  // namespace quor
