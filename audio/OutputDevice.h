// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace quor::audio {

// An output device as the output component plays through it: a PCM format, buffers handed over
// and given back, an error code with its text, and three notifications. Implementations:
// PortAudioWaveOut (a real sound device), SimulatedWaveOut (tests), FileWaveOut (renders into a
// WAV file); QueuedWaveOut holds what they share.

using DeviceHandle = intptr_t;  // 0: no device

inline constexpr uint32_t kDefaultOutput = 0xFFFFFFFFu;  // the system's default output

// What a device call answers. The values are stable: an unknown one is named by its number.
enum class DeviceError : uint32_t {
  None = 0,
  Failed = 1,        // the device's errorText says why, where it knows
  NoSuchDevice = 2,  // the device number is out of range
  InUse = 4,
  NotOpen = 5,  // the handle is not (or no longer) an open device
  Unavailable = 6,
  NoMemory = 7,
  BadArgument = 11,
  BadFormat = 32,  // the device does not play this format
  StillPlaying = 33,
  NotPrepared = 34,
  NoResponse = 64,  // the sound server has stopped answering the device
};

// How a sample is stored: unsigned 8-bit, signed 16- and 24-bit integers, 32-bit IEEE float,
// all little-endian. A device that does not play one refuses it with BadFormat.
enum class SampleFormat : uint8_t { Unsigned8, Signed16, Signed24, Float32 };

constexpr uint32_t bytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::Unsigned8:
      return 1;
    case SampleFormat::Signed16:
      return 2;
    case SampleFormat::Signed24:
      return 3;
    case SampleFormat::Float32:
      return 4;
  }
  return 0;
}

// Interleaved PCM: `channels` samples a frame, each stored as `sampleFormat`.
struct PcmFormat {
  uint32_t sampleRate = 22050;
  uint16_t channels = 1;
  SampleFormat sampleFormat = SampleFormat::Signed16;
  // The resolution asked for; fewer bits than the sample holds are carried as they are, and a
  // device that plays only whole samples refuses them.
  uint16_t bitsPerSample = 16;

  constexpr uint32_t frameBytes() const { return bytesPerSample(sampleFormat) * channels; }
  constexpr uint32_t bytesPerSecond() const { return sampleRate * frameBytes(); }
  // Whether bitsPerSample fills the sample exactly.
  constexpr bool wholeSamples() const { return bitsPerSample == 8 * bytesPerSample(sampleFormat); }
};

// Integer samples for a resolution of `bits` (8 to 24): the whole bytes they fill, so that 12
// bits take one byte, as 8 do; 32 bits are float samples.
constexpr SampleFormat sampleFormatForBits(uint16_t bits) {
  if (bits >= 32) return SampleFormat::Float32;
  if (bits < 16) return SampleFormat::Unsigned8;
  return bits < 24 ? SampleFormat::Signed16 : SampleFormat::Signed24;
}

constexpr PcmFormat pcmFormat(uint32_t sampleRate, uint16_t channels, uint16_t bits) {
  return PcmFormat{sampleRate, channels, sampleFormatForBits(bits), bits};
}

// Bits of AudioBuffer::flags.
inline constexpr uint32_t kBufferDone = 0x01;      // came back since it was last submitted
inline constexpr uint32_t kBufferPrepared = 0x02;  // may be submitted
inline constexpr uint32_t kBufferQueued = 0x10;    // submitted and not yet back

// A buffer of the owner's that the device plays `length` bytes of. The owner keeps it, and the
// bytes it points at, from prepare until it has come back and been unprepared.
struct AudioBuffer {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t flags = 0;
};

enum class DeviceEvent : uint8_t { Opened, BufferDone, Closed };

// Receives a device's notifications. A device holds it weakly: once it is gone, nothing more is
// delivered to it.
class DeviceListener {
 public:
  virtual ~DeviceListener() = default;
  // `buffer` is the buffer that came back for BufferDone, else null.
  virtual void deviceEvent(DeviceEvent event, DeviceHandle handle, AudioBuffer* buffer) = 0;
};

// Threads. A device object belongs to the thread that created it (the owner, in the program the
// user-interface thread), and only that thread calls its operations and deletes it. A device
// may play on threads of its own (PortAudio's callback, a keeper that makes the calls that can
// wait on a sound server); those never call the owner's code and never wait on the owner: they
// hand each notification over to the owner's event loop without a lock and without allocating,
// through a queue that the device sizes so that it cannot fill (every notification has its
// place from the call that leads to it: an open, a submit, a close). Listeners run on the owner
// thread only, from its event loop or from deliverPending, never inside the call that causes
// their notification.
//
// Rules every implementation keeps:
//  - notifications arrive in the order they were raised: Opened first, one BufferDone for each
//    submitted buffer in the order they were submitted, Closed last and exactly once;
//  - each submitted buffer comes back exactly once, by playing or by a reset; a reset has them
//    all back before it returns;
//  - close is refused (StillPlaying) while a submitted buffer has not come back; a device may
//    still be playing what it took from the buffers when they came back, and then sends Closed
//    once that has sounded;
//  - every operation on a handle that is not open fails with NotOpen and no effect;
//  - no call waits for the sound hardware or server, which may not answer at all: a device
//    that has to wait for them does so on a thread of its own, and one that cannot open then
//    fails as a device that goes away does (its buffers come back, the next submit says why).
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;

  // Device `deviceId` (0 … deviceCount() − 1, or kDefaultOutput) for `format`. On success
  // *handle is the new device and Opened is queued to `listener`.
  virtual DeviceError open(DeviceHandle* handle, uint32_t deviceId, const PcmFormat& format,
                           std::weak_ptr<DeviceListener> listener) = 0;
  // Makes a buffer of the ring known to the device before it is first submitted.
  virtual DeviceError prepare(DeviceHandle handle, AudioBuffer* buffer) = 0;
  // Appends a prepared buffer to the play queue; on an error the buffer is not taken.
  virtual DeviceError submit(DeviceHandle handle, AudioBuffer* buffer) = 0;
  // Halts playing (queued buffers stay queued), and resumes.
  virtual DeviceError pause(DeviceHandle handle) = 0;
  virtual DeviceError resume(DeviceHandle handle) = 0;
  // Stops at once and gives every queued buffer back.
  virtual DeviceError reset(DeviceHandle handle) = 0;
  // Gives every queued buffer back as a reset does, while the device plays on what it has
  // taken already and its position runs on: the next buffer submitted follows that without a
  // gap. A device that cannot resets.
  virtual DeviceError retract(DeviceHandle handle) { return reset(handle); }
  // Refused for a buffer still queued.
  virtual DeviceError unprepare(DeviceHandle handle, AudioBuffer* buffer) = 0;
  virtual DeviceError close(DeviceHandle handle) = 0;
  // A closed device that is still playing out what it took stops at once; its Closed follows as
  // soon as it has let go of the hardware. No effect on any other handle.
  virtual void cutClose(DeviceHandle handle) = 0;
  // Frames played since the open (or the last reset). 64 bits: a 32-bit count wraps after
  // 12.4 hours at 96000 frames per second.
  virtual DeviceError position(DeviceHandle handle, uint64_t& frames) = 0;
  virtual std::string errorText(DeviceError code) const = 0;
  // Seconds until the last frame taken from the buffers (the position above) is heard, for the
  // open device `handle`; 0 when the device cannot tell or has no delay.
  virtual double secondsUntilSounded(DeviceHandle) const { return 0.0; }

  virtual uint32_t deviceCount() const = 0;
  // Product name of output device `id` (0 … deviceCount() − 1), at most 31 characters.
  virtual std::string deviceName(uint32_t id) const = 0;

  // Delivers every queued notification now, in order. For a caller that has to finish a device
  // before it goes on; the event loop does the same whenever it runs.
  virtual void deliverPending() = 0;
  // Number of buffers of `handle` submitted and not yet come back (0 for an unknown handle).
  virtual int outstanding(DeviceHandle handle) const = 0;
};

// The texts of the codes above, shared by the implementations.
std::string standardErrorText(DeviceError code);

}  // namespace quor::audio
