// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QueuedWaveOut.h"

namespace quor::audio {

class PortAudioKeeper;
struct PortAudioStream;

// The real sound device, through PortAudio. Its callback thread only copies handed-over
// buffers out (silence when none is queued or while paused) and reports each finished buffer
// through the lock-free notification queue; it never calls into the component and never
// allocates. Every PortAudio call after PortAudio's start is made by a keeper thread (the open,
// the start, a stop, a close after the sound has played out), so the owner's thread never waits
// for the sound server, even one that does not answer at all: an open answers at once, and a
// device that cannot be opened fails as one that goes away does (its buffers come back and the
// next hand-over is refused with the reason). The owner watches the streams for a server that
// has stopped taking sound, and one that does not let a close finish in time is left to the
// keeper. A stream starts once the ring's first buffers are there, so the tone does not queue
// behind silence.
class PortAudioWaveOut : public QueuedWaveOut {
 public:
  // What the start of PortAudio looks at. Every device: the device list, and any device by its
  // number. Default only: no device is probed and no JACK server looked for, which saves most
  // of a start (each probe is a connection to a sound server); the list is empty, and the
  // system's default output opens by its ALSA name. When that name cannot be opened at the
  // first open, PortAudio starts again with every device and opens its default, as with every
  // device from the start.
  enum class Devices { Every, DefaultOnly };

  explicit PortAudioWaveOut(Devices devices = Devices::Every);
  ~PortAudioWaveOut() override;

  uint32_t deviceCount() const override { return static_cast<uint32_t>(devices_.size()); }
  std::string deviceName(uint32_t id) const override;
  std::string errorText(DeviceError code) const override;
  // False when PortAudio itself could not start; every open then fails.
  bool initialised() const { return initialised_; }
  // Frames past `frames` since the open are not played: the device holds its buffers and
  // plays silence (0: no limit).
  void setFrameLimit(uint64_t frames);
  // Seconds until the last frame copied out of the buffers of the open device `handle` is heard
  // (0 if unknown).
  double secondsUntilSounded(DeviceHandle handle) const override;

 protected:
  std::unique_ptr<Stream> openStream(uint32_t deviceId, const PcmFormat& format,
                                     DeviceError& result) override;
  DeviceError prepareBuffer(Stream& stream, AudioBuffer* buffer) override;
  DeviceError accept(Stream& stream, AudioBuffer* buffer) override;
  void setHalted(Stream& stream, bool halted) override;
  void returnAll(Stream& stream) override;
  // The queue only: the stream plays on what PortAudio holds, and the next buffer follows it.
  void takeBackQueued(Stream& stream) override;
  bool closeStream(Stream& stream) override;
  void cutDrain(Stream& stream) override;
  uint64_t framesPlayed(const Stream& stream) const override;
  bool queued(const Stream& stream, const AudioBuffer* buffer) const override;

 private:
  DeviceError fail(int paError);
  std::shared_ptr<PortAudioStream> sharedStream(DeviceHandle handle) const;
  // Starts `stream` once the work under way on this thread (the rest of the ring handed over)
  // is done.
  void askToStart(PortAudioStream& stream);
  // Takes every queued buffer back, each with its notification.
  void takeBack(PortAudioStream& stream);
  // Gives up on the streams whose server has taken nothing for a while although buffers wait,
  // and wakes again when the next one would be due.
  void watchStalls();
  // The close of `handle` that the keeper has not finished in time, or has finished now.
  void closeOverdue(DeviceHandle handle);

  bool initialised_ = false;
  Devices started_ = Devices::Every;
  std::vector<int> devices_;  // PortAudio indexes of the output devices, in PortAudio's order
  std::vector<std::string> names_;
  std::string lastDetail_;
  uint64_t frameLimit_ = 0;
  EventLoop::Handle stallWatch_;
  std::map<DeviceHandle, EventLoop::Handle> closeDeadlines_;  // closes the keeper finishes
  std::unique_ptr<PortAudioKeeper> keeper_;               // from the first open
};

}  // namespace quor::audio
