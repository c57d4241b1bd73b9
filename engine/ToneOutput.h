// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

namespace quor {

// What the engine needs of the audio output component. The component reports back through
// ToneSwitch::AudioOut1Start / AudioOut1Stop and ToneSwitch::AudioOut1FillBuffer.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;

  virtual uint32_t waveDevice() const = 0;  // 0xFFFFFFFF: the system's default output
  virtual void setWaveDevice(uint32_t device) = 0;
  virtual int quantization() const = 0;  // bits per sample
  virtual void setQuantization(int bits) = 0;
  virtual bool active() const = 0;
  virtual void stopAtOnce() = 0;
  // Completes a stop whose notifications are still pending (a previous device still closing):
  // the previous device is reset and closed and its notifications, the stop notification
  // included, are delivered now. Called before a new start so that a late stop notification of
  // the old device never arrives while the new tone plays.
  virtual void finishPendingStop() = 0;

  // Configuration before a start, then the start itself.
  virtual void setStereo(bool stereo) = 0;
  virtual void setFrameRate(int32_t samplesPerSecond) = 0;
  virtual void setNumBuffers(int32_t count) = 0;
  virtual void setBufferSize(int32_t bytes) = 0;
  virtual bool start() = 0;  // false with errorMessage() set
  virtual std::string errorMessage() const = 0;
  // The device's error text when the output started last has failed since (its device went
  // away while playing); empty after a failed start and while all is well.
  virtual std::string failureSinceStart() const = 0;

  // Frames of the tone started last that the device has played out, as near as it can tell:
  // what the listener hears now. -1 when it cannot tell.
  virtual int64_t playedFrames() const { return -1; }
  // Of those, the frames the listener has heard: the device's latency taken off.
  virtual int64_t heardFrames() const { return playedFrames(); }
  // Takes back the audio queued on the device and fills the ring again at once through the
  // fill, as a start does, so that the next samples are heard within the device's latency
  // rather than after the ring. False when nothing plays or the device refuses.
  virtual bool requeue() { return false; }
};

}  // namespace quor
