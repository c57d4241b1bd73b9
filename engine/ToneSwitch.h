// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>

#include "Fade.h"
#include "SampleSynthesis.h"
#include "ToneControls.h"
#include "ToneOutput.h"
#include "ToneParameters.h"
#include "WorkingValues.h"

namespace quor {

// Switches the tone on and off and follows the output's notifications: LED, ToneBusy, the
// lock on the output settings and the flash at the end of a tone.
class ToneSwitch {
 public:
  ToneSwitch(WorkingValues& values, ToneControls& controls, ToneOutput& output,
             ToneParameters& parameters);

  void OnButtonClick();   // the ON/OFF toggle (button, menu item, F5, scripts)
  void stopsignal();      // immediate stop, from any caller
  void AudioOut1Start();  // the output's start notification
  void AudioOut1Stop();   // the output's stop notification
  bool AudioOut1FillBuffer(uint8_t* Buffer, int32_t& Size);
  // After an apply: a device keeps its channel count while it is open, so a playing tone whose
  // mode now needs the other count is switched off and on again through the toggle, with a
  // short gap. Changes among the two-channel modes go on at the next buffer without one.
  void followChannelCount();
  // The apply, heard at once: a playing tone takes the new parameters from the frame the device
  // takes next, its phase unbroken, and the queued audio is filled again.
  void retune();

  // A file holds the tone, not the device's buffers: once set, a tone that ends hands over
  // only the samples of its period, the buffer that holds its last ones cut short there, even
  // when that buffer comes after the ring. A tone whose whole period fits in the first buffer
  // still fails to start, as it does when it plays.
  void setEndBuffersAtPeriod(bool cut) { endBuffersAtPeriod_ = cut; }
  // The frames filled since the start, and the fades of the tone that plays.
  int64_t framesFilled() const { return framesFilled_; }
  const ToneFade& fade() const { return fade_; }
  // The working values as they were at the fill of frame `position` counted from the start,
  // stepped on to that frame: the tone as it sounds there. False when that frame is no longer
  // (or not yet) among the buffers kept.
  bool valuesAt(int64_t position, WorkingValues& at) const;
  // Without the stepping: the values at the fill that holds frame `position`, and how many
  // frames into it that frame lies. Null when that fill is no longer kept.
  const WorkingValues* fillHolding(int64_t position, int64_t& into) const;
  // The frequency in hertz that frame `position` plays (the left channel's), null-free:
  // negative when the frame is not among the buffers kept.
  double frequencyAt(int64_t position) const;

  // The channels of the output started last.
  int32_t channels() const { return channels_; }
  // One file holds every tone of a script in one format: from now on each start opens this
  // many channels (2: a mono tone plays on both), or as many as the tone's mode asks (0).
  void setChannelCount(int32_t count) { fixedChannels_ = count; }

  static constexpr const char* kSoundcardError =
      "Soundcard Error! The system message returned by the sound system was: ";
  static constexpr const char* kPeriodTooShort =
      "The tone cannot start: the period must be at least 1 second.";
  static constexpr const char* kShorterThanOneBuffer =
      "The tone cannot start: its period ends within the first buffer. Choose a longer period "
      "or a smaller buffer size.";

 private:
  void setOutputSettingsEnabled(bool enabled);
  // A stop by the switch with the soft start and stop on: the tone goes back to the frame the
  // listener hears and falls from there, in buffers that the output queues at once.
  bool fadeOutFromHeardFrame();
  FillInputs fillInputs() const;

  // What each of the last fills started from: enough for a ring of four buffers and the one
  // being filled.
  struct FillStart {
    int64_t position = -1;
    int64_t frames = 0;
    WorkingValues values;
  };
  std::array<FillStart, 8> fillStarts_{};
  size_t nextFillStart_ = 0;
  int64_t framesFilled_ = 0;
  ToneFade fade_;

  WorkingValues& values_;
  ToneControls& controls_;
  ToneOutput& output_;
  ToneParameters& parameters_;
  // Set by a stop through the toggle, cleared when that stop's notification has been handled.
  bool suppressFlash_ = false;
  // The fill of a start's first buffer is still to come; it answered false (the tone ends
  // within that buffer).
  bool firstFillAhead_ = false;
  bool firstFillRefused_ = false;
  bool endBuffersAtPeriod_ = false;
  int32_t channels_ = 1;  // of the output started last
  int32_t fixedChannels_ = 0;
  bool restarting_ = false;
};

}  // namespace quor
