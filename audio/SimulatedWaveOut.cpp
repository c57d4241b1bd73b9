// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedWaveOut.h"

#include <algorithm>

namespace quor::audio {

SimulatedWaveOut::SimulatedWaveOut(std::vector<std::string> devices)
    : devices_(std::move(devices)) {}

// An id past the list gives an empty name; a listed one is cut to its first 31 characters.
std::string SimulatedWaveOut::deviceName(uint32_t id) const {
  return id < devices_.size() ? devices_[id].substr(0, 31) : std::string();
}

// With `accepted` at -1 nothing is scripted. Otherwise it counts down: refuseWrite(2, X) lets two
// calls pass (2 to 1, 1 to 0), and the third returns X. That call resets the refusal, so later
// calls pass again.
DeviceError SimulatedWaveOut::take(Refusal& refusal) {
  if (refusal.accepted < 0) return DeviceError::None;
  if (refusal.accepted-- > 0) return DeviceError::None;
  const DeviceError code = refusal.code;
  refusal = Refusal{};
  return code;
}

std::unique_ptr<QueuedWaveOut::Stream> SimulatedWaveOut::openStream(uint32_t deviceId,
                                                                    const PcmFormat& format,
                                                                    DeviceError& result) {
  // The open refusal is used once, and it is checked before the device list, so it wins even when
  // no devices are listed.
  if (openRefusal_ != DeviceError::None) {
    result = openRefusal_;
    openRefusal_ = DeviceError::None;
    return nullptr;
  }
  if (devices_.empty()) {
    result = DeviceError::Unavailable;
    return nullptr;
  }
  // kDefaultOutput is accepted whenever any device is listed, and then lastDevice_ records
  // kDefaultOutput itself.
  if (deviceId != kDefaultOutput && deviceId >= devices_.size()) {
    result = DeviceError::NoSuchDevice;
    return nullptr;
  }
  lastDevice_ = deviceId;
  lastFormat_ = format;
  // This keeps the widest open of the run, not the latest one.
  mostChannels_ = std::max(mostChannels_, format.channels);
  ++opens_;
  return std::make_unique<SimStream>();
}

DeviceError SimulatedWaveOut::prepareBuffer(Stream&, AudioBuffer*) {
  return take(prepareRefusal_);
}

DeviceError SimulatedWaveOut::accept(Stream& stream, AudioBuffer* buffer) {
  // A refused write leaves the queue as it was.
  if (const DeviceError r = take(writeRefusal_); r != DeviceError::None) return r;
  static_cast<SimStream&>(stream).queue.push_back(buffer);
  return DeviceError::None;
}

DeviceError SimulatedWaveOut::close(DeviceHandle handle) {
  const DeviceError r = QueuedWaveOut::close(handle);
  // The base class decides the refusal; this only counts it.
  if (r == DeviceError::StillPlaying) ++refusedCloses_;
  return r;
}

// Each queued buffer goes back in queue order through bufferDone and is counted as reset. The
// position then restarts at zero.
void SimulatedWaveOut::returnAll(Stream& stream) {
  auto& s = static_cast<SimStream&>(stream);
  while (!s.queue.empty()) {
    AudioBuffer* buffer = s.queue.front();
    s.queue.pop_front();
    ++buffersReset_;
    bufferDone(s, buffer);
  }
  s.offset = 0;
  s.frames = 0;
}

void SimulatedWaveOut::takeBackQueued(Stream& stream) {
  // What is left of the front buffer goes back with it; the frames played stay counted.
  const uint64_t played = static_cast<SimStream&>(stream).frames;
  returnAll(stream);
  static_cast<SimStream&>(stream).frames = played;
}

bool SimulatedWaveOut::closeStream(Stream& stream) {
  // After a reset nothing is left to play out.
  auto& s = static_cast<SimStream&>(stream);
  // A stream that never played anything has nothing to play out, whatever playOut_ is. A true
  // result means it can close at once.
  s.playingOut = s.frames > 0 ? playOut_ : 0;
  return s.playingOut == 0;
}

void SimulatedWaveOut::cutDrain(Stream& stream) {
  auto& s = static_cast<SimStream&>(stream);
  // Only a stream still playing out is affected. Cutting it raises its close now instead of after
  // advance.
  if (s.playingOut == 0) return;
  s.playingOut = 0;
  closed(s.handle);
}

void SimulatedWaveOut::advance(uint32_t frames) {
  // Closed streams still playing out use up the frames first and raise their close when they reach
  // zero. Open streams are served after them.
  forEachStream([&](Stream& stream) {
    auto& s = static_cast<SimStream&>(stream);
    if (s.open || s.playingOut == 0) return;
    s.playingOut -= std::min(frames, s.playingOut);
    if (s.playingOut == 0) closed(s.handle);
  });
  forEachOpenStream([&](Stream& stream) {
    auto& s = static_cast<SimStream&>(stream);
    uint32_t left = frames;
    // A halted stream plays nothing this time and keeps its place in the front buffer.
    while (!s.halted && left > 0 && !s.queue.empty()) {
      AudioBuffer* buffer = s.queue.front();
      const uint32_t align = s.format.frameBytes();
      // A trailing partial frame rounds up. With 4-byte frames and 10 bytes left, that is 3
      // frames, and then bytes is min(12, 10) = 10.
      const uint32_t framesLeft = (buffer->length - s.offset + align - 1) / align;
      const uint32_t now = std::min(left, framesLeft);
      const uint32_t bytes = std::min(now * align, buffer->length - s.offset);
      played_.insert(played_.end(), buffer->data + s.offset, buffer->data + s.offset + bytes);
      s.offset += bytes;
      s.frames += now;
      left -= now;
      // Once a buffer is played through, it leaves the queue and goes back.
      if (s.offset >= buffer->length) {
        s.queue.pop_front();
        s.offset = 0;
        ++buffersPlayed_;
        bufferDone(s, buffer);
      }
    }
  });
}

void SimulatedWaveOut::skipAhead(uint64_t frames) {
  // Only the position moves: no bytes are recorded and no buffers come back.
  forEachOpenStream([&](Stream& stream) { static_cast<SimStream&>(stream).frames += frames; });
}

uint64_t SimulatedWaveOut::framesPlayed(const Stream& stream) const {
  return static_cast<const SimStream&>(stream).frames;
}

bool SimulatedWaveOut::queued(const Stream& stream, const AudioBuffer* buffer) const {
  const auto& q = static_cast<const SimStream&>(stream).queue;
  return std::find(q.begin(), q.end(), buffer) != q.end();
}

}  // namespace quor::audio
