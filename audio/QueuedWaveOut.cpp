// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueuedWaveOut.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

namespace quor::audio {

QueuedWaveOut::QueuedWaveOut() : loop_(threadEventLoop()) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ >= 0)
    wakeWatch_ = loop_.watchReadable(wakeFd_, [this] { onWake(); });
  else
    std::perror("quor: eventfd");
}

QueuedWaveOut::~QueuedWaveOut() {
  wakeWatch_.reset();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void QueuedWaveOut::later(std::function<void()> task) {
  loop_.post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    if (alive.lock()) task();
  });
}

QueuedWaveOut::Stream* QueuedWaveOut::findOpen(DeviceHandle handle) const {
  const auto it = streams_.find(handle);
  return it != streams_.end() && it->second->open ? it->second.get() : nullptr;
}

std::shared_ptr<QueuedWaveOut::Stream> QueuedWaveOut::shared(DeviceHandle handle) const {
  const auto it = streams_.find(handle);
  return it != streams_.end() ? it->second : nullptr;
}

void QueuedWaveOut::raise(DeviceHandle handle, DeviceEvent message, AudioBuffer* buffer) {
  // Every notification was promised a place by the call that led to it, so the ring has room:
  // the device's threads never wait here.
  [[maybe_unused]] const bool stored = ring_.push(Notification{handle, message, buffer});
  raised_.fetch_add(1);
  wake();
}

void QueuedWaveOut::wake() {
  // One signal stands for everything raised until the owner takes it: a device that reports
  // buffers as fast as they come (a file) makes a system call for each only while the owner
  // keeps up.
  if (wakeSignalled_.exchange(true)) return;
  const uint64_t one = 1;
  if (wakeFd_ >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

void QueuedWaveOut::bufferDone(Stream& stream, AudioBuffer* buffer) {
  stream.outstanding.fetch_sub(1, std::memory_order_acq_rel);
  raise(stream.handle, DeviceEvent::BufferDone, buffer);
}

void QueuedWaveOut::onWake() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
  // Cleared before the notifications are looked at: whatever is raised from now on signals
  // again, and what was raised before is there to deliver (every step of both sides is in one
  // order).
  wakeSignalled_.store(false);
  deliverPending();
}

void QueuedWaveOut::deliverPending() {
  Notification n{};
  // A handler may call back into the device or deliver again itself: each notification is
  // popped before it is sent, so each is delivered once and in order. Only what was raised
  // before this call is delivered here; what the handlers raise waits for the next pass of the
  // event loop, so a device that answers at once cannot keep the loop from everything else.
  const uint64_t until = raised_.load();
  while (delivered_ < until && ring_.pop(n)) {
    ++delivered_;
    --promised_;
    const auto it = streams_.find(n.handle);
    if (it == streams_.end()) continue;
    // Held for the call: the listener may let its owner drop it while it handles this.
    if (const std::shared_ptr<DeviceListener> listener = it->second->listener.lock()) {
      // The buffer belongs to the listener's owner: once the listener is gone, so may it be.
      if (n.message == DeviceEvent::BufferDone)
        n.buffer->flags = (n.buffer->flags & ~kBufferQueued) | kBufferDone;
      listener->deviceEvent(n.message, n.handle, n.buffer);
    }
    if (n.message == DeviceEvent::Closed) streams_.erase(n.handle);
  }
  if (delivered_ < raised_.load(std::memory_order_acquire)) wake();
}

int QueuedWaveOut::outstanding(DeviceHandle handle) const {
  const auto it = streams_.find(handle);
  return it == streams_.end() ? 0 : it->second->outstanding.load(std::memory_order_acquire);
}

DeviceError QueuedWaveOut::open(DeviceHandle* handle, uint32_t deviceId, const PcmFormat& format,
                                std::weak_ptr<DeviceListener> listener) {
  if (handle == nullptr) return DeviceError::BadArgument;
  if (format.channels < 1 || format.channels > 2 || format.sampleRate == 0)
    return DeviceError::BadFormat;
  if (promised_ + 2 > kNotificationSlots) return DeviceError::NoMemory;
  DeviceError result = DeviceError::None;
  std::shared_ptr<Stream> stream = openStream(deviceId, format, result);
  if (!stream) return result != DeviceError::None ? result : DeviceError::Failed;
  stream->handle = nextHandle_++;
  stream->format = format;
  stream->listener = std::move(listener);
  promised_ += 2;
  *handle = stream->handle;
  streams_[stream->handle] = std::move(stream);
  raise(*handle, DeviceEvent::Opened, nullptr);
  return DeviceError::None;
}

DeviceError QueuedWaveOut::prepare(DeviceHandle handle, AudioBuffer* buffer) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  if (buffer == nullptr || buffer->data == nullptr) return DeviceError::BadArgument;
  if (const DeviceError r = prepareBuffer(*stream, buffer); r != DeviceError::None) return r;
  buffer->flags |= kBufferPrepared;
  return DeviceError::None;
}

DeviceError QueuedWaveOut::submit(DeviceHandle handle, AudioBuffer* buffer) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  if (buffer == nullptr || buffer->data == nullptr) return DeviceError::BadArgument;
  if ((buffer->flags & kBufferPrepared) == 0) return DeviceError::NotPrepared;
  if (queued(*stream, buffer)) return DeviceError::StillPlaying;
  if (promised_ + 1 > kNotificationSlots) return DeviceError::NoMemory;
  buffer->flags = (buffer->flags & ~kBufferDone) | kBufferQueued;
  stream->outstanding.fetch_add(1, std::memory_order_acq_rel);
  ++promised_;
  const DeviceError r = accept(*stream, buffer);
  if (r != DeviceError::None) {
    stream->outstanding.fetch_sub(1, std::memory_order_acq_rel);
    --promised_;
    buffer->flags &= ~kBufferQueued;
  }
  return r;
}

DeviceError QueuedWaveOut::pause(DeviceHandle handle) {
  return halt(handle, true);
}

DeviceError QueuedWaveOut::resume(DeviceHandle handle) {
  return halt(handle, false);
}

DeviceError QueuedWaveOut::halt(DeviceHandle handle, bool halted) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  stream->halted = halted;
  setHalted(*stream, halted);
  return DeviceError::None;
}

DeviceError QueuedWaveOut::reset(DeviceHandle handle) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  returnAll(*stream);
  return DeviceError::None;
}

DeviceError QueuedWaveOut::retract(DeviceHandle handle) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  takeBackQueued(*stream);
  return DeviceError::None;
}

DeviceError QueuedWaveOut::unprepare(DeviceHandle handle, AudioBuffer* buffer) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  if (buffer == nullptr) return DeviceError::BadArgument;
  if (queued(*stream, buffer)) return DeviceError::StillPlaying;
  buffer->flags &= ~kBufferPrepared;
  return DeviceError::None;
}

DeviceError QueuedWaveOut::close(DeviceHandle handle) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  if (stream->outstanding.load(std::memory_order_acquire) > 0) return DeviceError::StillPlaying;
  stream->open = false;
  if (closeStream(*stream)) closed(handle);
  return DeviceError::None;
}

void QueuedWaveOut::closed(DeviceHandle handle) {
  raise(handle, DeviceEvent::Closed, nullptr);
}

void QueuedWaveOut::cutClose(DeviceHandle handle) {
  const auto it = streams_.find(handle);
  if (it != streams_.end() && !it->second->open) cutDrain(*it->second);
}

DeviceError QueuedWaveOut::position(DeviceHandle handle, uint64_t& frames) {
  Stream* stream = findOpen(handle);
  if (stream == nullptr) return DeviceError::NotOpen;
  frames = framesPlayed(*stream);
  return DeviceError::None;
}

std::string standardErrorText(DeviceError code) {
  switch (code) {
    case DeviceError::None:
      return "The command completed successfully.";
    case DeviceError::Failed:
      return "An unspecified error occurred.";
    case DeviceError::NoSuchDevice:
      return "The device identifier is out of range.";
    case DeviceError::InUse:
      return "The device is already in use by another program.";
    case DeviceError::NotOpen:
      return "The device handle is not valid.";
    case DeviceError::Unavailable:
      return "The sound device is not available: it is missing or has gone away.";
    case DeviceError::NoMemory:
      return "There is not enough memory for the sound device.";
    case DeviceError::BadArgument:
      return "An invalid parameter was passed to the sound device.";
    case DeviceError::BadFormat:
      return "The sound device does not support this sample format.";
    case DeviceError::StillPlaying:
      return "A buffer is still playing.";
    case DeviceError::NotPrepared:
      return "The buffer has not been prepared.";
    case DeviceError::NoResponse:
      return "The sound device is not available: the sound server does not respond.";
    default:
      return "Unknown sound device error " + std::to_string(static_cast<uint32_t>(code)) + ".";
  }
}

}  // namespace quor::audio
