// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "EventLoop.h"
#include "NotificationRing.h"
#include "OutputDevice.h"
#include "SampleTap.h"

namespace quor::audio {

// Of `frames` more, how many a device may still play once `played` have played under a limit of
// `limit` frames (0: no limit).
constexpr uint64_t framesWithinLimit(uint64_t played, uint64_t limit, uint64_t frames) {
  if (limit == 0) return frames;
  return played >= limit ? 0 : std::min(frames, limit - played);
}

// What every output device shares: handles, buffer checks, the refusal to close while buffers
// are out, and the notification queue of OutputDevice's thread rules. A device thread reports a
// buffer back through bufferDone, which neither locks nor allocates nor waits; an eventfd wakes
// the owner's event loop.
class QueuedWaveOut : public OutputDevice {
 public:
  QueuedWaveOut();
  ~QueuedWaveOut() override;
  QueuedWaveOut(const QueuedWaveOut&) = delete;
  QueuedWaveOut& operator=(const QueuedWaveOut&) = delete;

  // Beyond the notifications that the queue has room for, an open or a submit is refused with
  // NoMemory: a ring of a few buffers never comes near it.
  static constexpr int kNotificationSlots = 1024;

  DeviceError open(DeviceHandle* handle, uint32_t deviceId, const PcmFormat& format,
                   std::weak_ptr<DeviceListener> listener) override;
  DeviceError prepare(DeviceHandle handle, AudioBuffer* buffer) override;
  DeviceError submit(DeviceHandle handle, AudioBuffer* buffer) override;
  DeviceError pause(DeviceHandle handle) override;
  DeviceError resume(DeviceHandle handle) override;
  DeviceError reset(DeviceHandle handle) override;
  DeviceError retract(DeviceHandle handle) override;
  DeviceError unprepare(DeviceHandle handle, AudioBuffer* buffer) override;
  DeviceError close(DeviceHandle handle) override;
  void cutClose(DeviceHandle handle) override;
  DeviceError position(DeviceHandle handle, uint64_t& frames) override;
  std::string errorText(DeviceError code) const override { return standardErrorText(code); }
  void deliverPending() override;
  int outstanding(DeviceHandle handle) const override;

  // Whoever looks at the samples as the device takes them (null: nobody). It outlives the
  // device, or is taken away first.
  void setSampleTap(SampleTap* tap) { sampleTap_ = tap; }

  // One open device. Implementations derive their own state from it.
  struct Stream {
    virtual ~Stream() = default;
    DeviceHandle handle = 0;
    PcmFormat format;
    std::weak_ptr<DeviceListener> listener;
    bool open = true;
    bool halted = false;
    std::atomic<int> outstanding{0};
  };

 protected:
  // Creates the device for `format`; null with `result` set when it cannot.
  virtual std::unique_ptr<Stream> openStream(uint32_t deviceId, const PcmFormat& format,
                                             DeviceError& result) = 0;
  virtual DeviceError prepareBuffer(Stream&, AudioBuffer*) { return DeviceError::None; }
  // Appends a buffer to the play queue; on an error the buffer is not taken.
  virtual DeviceError accept(Stream& stream, AudioBuffer* buffer) = 0;
  virtual void setHalted(Stream& stream, bool halted) = 0;
  // Stops at once; every queued buffer comes back through bufferDone, in queue order.
  virtual void returnAll(Stream& stream) = 0;
  // Every queued buffer back through bufferDone, the device playing on what it has taken and
  // its position kept; returnAll where a device cannot.
  virtual void takeBackQueued(Stream& stream) { returnAll(stream); }
  // Releases the device; every buffer has come back. True when it is closed now; false when it
  // plays out what it still holds first and reports the end through closed().
  virtual bool closeStream(Stream& stream) = 0;
  // A closeStream that answered false finishes now, without the rest of the sound.
  virtual void cutDrain(Stream&) {}
  virtual uint64_t framesPlayed(const Stream& stream) const = 0;
  // Whether a buffer is still in the play queue of `stream`.
  virtual bool queued(const Stream& stream, const AudioBuffer* buffer) const = 0;

  // From any thread: `buffer` has played or been returned.
  void bufferDone(Stream& stream, AudioBuffer* buffer);
  // From any thread: the device of `handle`, whose closeStream answered false, is closed.
  void closed(DeviceHandle handle);
  // The open device of `handle`, or null.
  Stream* findOpen(DeviceHandle handle) const;
  // The device of `handle`, open or closing, for a thread that has to hold it beyond its Close.
  std::shared_ptr<Stream> shared(DeviceHandle handle) const;
  // The event loop of the owning thread.
  EventLoop& loop() const { return loop_; }
  SampleTap* sampleTap() const { return sampleTap_; }
  // From any thread: runs `task` on the owning thread once the work under way there is done,
  // unless this device is gone by then.
  void later(std::function<void()> task);

  template <typename F>
  void forEachOpenStream(F f) {
    for (auto& [handle, stream] : streams_)
      if (stream->open) f(*stream);
  }
  // Open ones and closed ones whose Close has not been delivered yet.
  template <typename F>
  void forEachStream(F f) {
    for (auto& [handle, stream] : streams_) f(*stream);
  }

 private:
  // Pause and restart: the flag the device reads, and the device halted or resumed.
  DeviceError halt(DeviceHandle handle, bool halted);
  struct Notification {
    DeviceHandle handle;
    DeviceEvent message;
    AudioBuffer* buffer;
  };

  void raise(DeviceHandle handle, DeviceEvent message, AudioBuffer* buffer);
  void onWake();

  void wake();

  NotificationRing<Notification, kNotificationSlots> ring_;
  // Notifications that calls so far have led to and that have not been delivered: each open
  // holds two (Opened, Closed), each submit one (its BufferDone). Owner thread only. While it
  // stays within the ring, no push can find the ring full.
  int promised_ = 0;
  std::atomic<uint64_t> raised_{0};  // notifications pushed so far
  uint64_t delivered_ = 0;           // owning thread only
  EventLoop& loop_;
  int wakeFd_ = -1;
  std::atomic<bool> wakeSignalled_{false};  // wakeFd_ is signalled and not yet read
  EventLoop::Handle wakeWatch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // what `later` tasks look at
  std::map<DeviceHandle, std::shared_ptr<Stream>> streams_;  // open, or closed and not yet reported
  DeviceHandle nextHandle_ = 1;
  SampleTap* sampleTap_ = nullptr;
};

}  // namespace quor::audio
