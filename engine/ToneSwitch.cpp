// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToneSwitch.h"

#include <algorithm>
#include <vector>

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
    // A second press while the tone falls stops it at once.
    if (fade_.on() && !fade_.falling() && fadeOutFromHeardFrame()) return;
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
  framesFilled_ = 0;
  for (FillStart& f : fillStarts_) f.position = -1;
  fade_.start(controls_.menuChecked(MenuOption::SoftStartStop)
                  ? fadeFrames(fadeLength(), values_.SampleRate)
                  : 0);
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

FillInputs ToneSwitch::fillInputs() const {
  FillInputs inputs;
  inputs.waveform = controls_.itemIndex(Control::WaveForm);
  inputs.loop = controls_.checked(Control::chkLoop);
  inputs.sweep = controls_.activePage() == SignalPage::Sweep;
  inputs.bitsPerSample = output_.quantization();
  inputs.dither = controls_.menuChecked(MenuOption::Dither);
  return inputs;
}

bool ToneSwitch::AudioOut1FillBuffer(uint8_t* Buffer, int32_t& Size) {
  const FillInputs inputs = fillInputs();
  const int64_t counterBefore = values_.SampleCounter;
  const int64_t bytesPerFrame = slotBytes(slotFormatOf(inputs.bitsPerSample)) * channels_;
  const int64_t frames = Size / bytesPerFrame;
  fillStarts_[nextFillStart_] = {framesFilled_, frames, values_};
  nextFillStart_ = (nextFillStart_ + 1) % fillStarts_.size();
  bool more = FillFrames(values_, inputs, channels_, Buffer, Size);
  fade_.shape(Buffer, frames, inputs.bitsPerSample, channels_, framesFilled_, counterBefore,
              inputs.loop ? -1 : values_.SamplesPerPeriod);
  // A tone that falls after a stop goes on until its fall has been filled, then ends.
  if (fade_.falling()) more = fade_.soundsAt(framesFilled_);
  framesFilled_ += frames;
  if (firstFillAhead_) {
    firstFillAhead_ = false;
    firstFillRefused_ = !more;
  }
  if (!endBuffersAtPeriod_ || inputs.loop) return more;
  const int64_t inPeriod = std::clamp<int64_t>(values_.SamplesPerPeriod - counterBefore, 0, frames);
  Size = static_cast<int32_t>(inPeriod * bytesPerFrame);
  // The tone's first buffer keeps the start's rule; later ones go on while they carry the tone.
  return counterBefore == 0 ? more : inPeriod > 0;
}

const WorkingValues* ToneSwitch::fillHolding(int64_t position, int64_t& into) const {
  // The latest fill of a frame counts: a requeue fills frames again.
  const FillStart* holding = nullptr;
  for (size_t i = 1; i <= fillStarts_.size(); ++i) {
    const FillStart& f =
        fillStarts_[(nextFillStart_ + fillStarts_.size() - i) % fillStarts_.size()];
    if (f.position >= 0 && position >= f.position && position < f.position + f.frames) {
      holding = &f;
      break;
    }
  }
  if (holding == nullptr) return nullptr;
  into = position - holding->position;
  return &holding->values;
}

bool ToneSwitch::valuesAt(int64_t position, WorkingValues& at) const {
  int64_t into = 0;
  const WorkingValues* holding = fillHolding(position, into);
  if (holding == nullptr) return false;
  at = *holding;
  const FillInputs inputs = fillInputs();
  const int64_t bytesPerFrame = slotBytes(slotFormatOf(inputs.bitsPerSample)) * channels_;
  std::vector<uint8_t> skipped(static_cast<size_t>(into * bytesPerFrame));
  int32_t size = static_cast<int32_t>(skipped.size());
  if (size > 0) FillFrames(at, inputs, channels_, skipped.data(), size);
  return true;
}

bool ToneSwitch::fadeOutFromHeardFrame() {
  const int64_t heard = output_.playedFrames();
  WorkingValues at;
  if (heard < 0 || !valuesAt(heard, at)) return false;
  // The level and the running state are the heard frame's; what the user has changed since
  // (a frequency, the level) is what the rest of the tone would have played with anyway.
  const bool busy = values_.ToneBusy;
  values_ = at;
  values_.ToneBusy = busy;
  framesFilled_ = heard;
  fade_.fallFrom(heard);
  return output_.requeue();
}

}  // namespace quor
