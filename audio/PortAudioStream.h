// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <portaudio.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "QueuedWaveOut.h"

namespace quor::audio {

// How long the device's own buffer is, and in what blocks the callback fills it.
struct DeviceBuffering {
  double seconds = 0.0;
  unsigned long framesPerCallback = 0;
  bool operator==(const DeviceBuffering&) const = default;
};

// The device buffer for a ring of `ringFrames` frames whose longest buffer holds
// `longestBufferFrames`, at `rate` frames per second.
DeviceBuffering bufferingFor(double rate, uint64_t ringFrames, uint64_t longestBufferFrames);

int64_t steadyNowNs();

// One open PortAudio output and the queue of handed-over buffers that its callback plays. Three
// threads share it: the device object's own (the owner) hands buffers over and takes them back,
// PortAudio's callback thread copies them out and reports each finished one, and the keeper
// (PortAudioKeeper) makes every PortAudio call on it. The owner and the keeper each hold it, so
// that a keeper stuck in a call on a sound server that does not answer never finds it gone;
// before the owner lets go of it, it takes every buffer back, so that nothing the callback could
// still read or report belongs to the owner.
struct PortAudioStream : QueuedWaveOut::Stream {
  static constexpr uint32_t kSlots = 16;  // more than any ring hands over at once

  // Set at the open. A device of paNoDevice is the system's default output, which the keeper
  // picks when it opens the stream.
  PaStreamParameters params{};
  uint8_t silence = 0;
  std::atomic<uint64_t> frameLimit{0};       // frames past it do not play (0: none)
  std::function<void(AudioBuffer*)> reportDone;  // from the callback: a buffer came back

  // The queue: the owner appends at the tail, the callback takes from the head. The callback
  // only tries the lock, so it never waits; the owner holds it to take buffers back.
  std::array<AudioBuffer*, kSlots> queue{};
  std::atomic<uint32_t> head{0};
  std::atomic<uint32_t> tail{0};
  std::mutex queueLock;
  uint32_t offset = 0;  // bytes of the front buffer already copied (under queueLock)

  std::atomic<bool> paused{false};
  std::atomic<uint64_t> frames{0};
  std::atomic<int64_t> lastCallbackNs{0};
  std::atomic<int64_t> waitingSinceNs{0};  // when the queue last went from empty to non-empty
  std::atomic<double> dataEndsAt{0};       // stream time at which the last copied frame sounds
  std::atomic<double> outputLatency{0};    // seconds from a frame's copy to its sound
  // The same moment on the steady clock (0: nothing copied yet), from the callback's own times.
  std::atomic<int64_t> dataEndsAtNs{0};
  // The device has gone away, could not start, or its sound server does not respond; `failure`
  // (PortAudio's error when it could not start, else 0) and `unresponsive` are set before it.
  std::atomic<bool> lost{false};
  std::atomic<int> failure{0};
  std::atomic<bool> unresponsive{false};

  // Owner only.
  uint64_t ringFrames = 0;           // frames of all prepared buffers
  uint64_t longestBufferFrames = 0;  // of the longest prepared buffer
  bool startAsked = false;           // since the open or the last reset
  uint64_t framesHandedOver = 0;     // since the open, up to the frame limit

  // Keeper only.
  PaStream* pa = nullptr;
  bool started = false;  // PortAudio plays it
};

// While PortAudio probes its host APIs, ALSA and JACK write their complaints about missing
// servers and odd configuration entries straight to stderr; they mean nothing to a user. One of
// these sends stderr to /dev/null while it lives.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Starts PortAudio with every device (again after a stop): false if it could not start; else
// the PortAudio indexes of the output devices and their names (at most 31 characters), in
// PortAudio's order.
bool startPortAudioWithEveryDevice(std::vector<int>& devices, std::vector<std::string>& names);

// Opens `stream` on the device of its parameters with `buffering` (the callback plays its
// queue); a PortAudio error code.
int openPortAudioStream(PortAudioStream& stream, const DeviceBuffering& buffering);

}  // namespace quor::audio
