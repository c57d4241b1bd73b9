// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortAudioWaveOut.h"

#include <alsa/asoundlib.h>

#include <algorithm>

#include "JackProbeSkipped.h"
#include "PortAudioDiagnostics.h"
#include "PortAudioKeeper.h"
#include "PortAudioStream.h"
#include "UnlistedAlsaDevices.h"

namespace quor::audio {

namespace {

// A device whose callbacks stay away this long while buffers wait has gone, or its sound
// server has stopped answering. A sound server can take its data in bursts up to two seconds
// apart.
constexpr int64_t kStallNs = 5'000'000'000;
// A close lets the device play out what it took, three seconds at most; a keeper that has not
// closed it a while after that waits in a call that the sound server does not answer.
constexpr std::chrono::milliseconds kCloseDeadline{4500};
// At the end, the keeper's own end (stop what is open, stop PortAudio) takes a few
// milliseconds; it is not waited for beyond this, so that a sound server that does not answer
// cannot hold the program's exit.
constexpr std::chrono::milliseconds kShutDownPatience{150};

// ALSA reports every odd entry of its configuration on stderr while PortAudio probes devices.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

PortAudioStream& paStream(QueuedWaveOut::Stream& stream) {
  return static_cast<PortAudioStream&>(stream);
}
const PortAudioStream& paStream(const QueuedWaveOut::Stream& stream) {
  return static_cast<const PortAudioStream&>(stream);
}

// Keepers left behind at the end, waiting in a call: still reachable, so that a leak checker
// does not count them.
PortAudioKeeper* leftBehind[8] = {};

void leaveBehind(std::unique_ptr<PortAudioKeeper> keeper) {
  for (PortAudioKeeper*& slot : leftBehind) {
    if (slot == nullptr) {
      slot = keeper.release();
      return;
    }
  }
  static_cast<void>(keeper.release());
}

}  // namespace

PortAudioWaveOut::PortAudioWaveOut(Devices devices) : started_(devices) {
  snd_lib_error_set_handler(quietAlsa);
  silencePortAudioDiagnostics();
  if (devices == Devices::Every) {
    initialised_ = startPortAudioWithEveryDevice(devices_, names_);
    return;
  }
  const QuietStderr quiet;
  const UnlistedAlsaDevices unlisted;
  const JackProbeSkipped noJack;
  initialised_ = Pa_Initialize() == paNoError;
}

PortAudioWaveOut::~PortAudioWaveOut() {
  stallWatch_.reset();
  closeDeadlines_.clear();
  // Nothing of the owner's stays where a callback could still read it.
  forEachStream([this](Stream& stream) { takeBack(paStream(stream)); });
  if (!keeper_) {
    if (initialised_) {
      const QuietStderr quiet;
      Pa_Terminate();
    }
    return;
  }
  keeper_->silence();
  forEachStream([this](Stream& stream) { keeper_->release(sharedStream(stream.handle)); });
  if (!keeper_->shutDown(initialised_, kShutDownPatience)) leaveBehind(std::move(keeper_));
}

std::string PortAudioWaveOut::deviceName(uint32_t id) const {
  return id < names_.size() ? names_[id] : std::string();
}

std::string PortAudioWaveOut::errorText(DeviceError code) const {
  std::string text = QueuedWaveOut::errorText(code);
  if (code == DeviceError::Failed && !lastDetail_.empty()) text += " " + lastDetail_;
  return text;
}

void PortAudioWaveOut::setFrameLimit(uint64_t frames) {
  frameLimit_ = frames;
  forEachOpenStream([frames](Stream& stream) { paStream(stream).frameLimit.store(frames); });
}

DeviceError PortAudioWaveOut::fail(int paError) {
  lastDetail_ = Pa_GetErrorText(paError);
  if (paError == paHostApiNotFound || paError == paNotInitialized) return DeviceError::Unavailable;
  if (paError == paInvalidDevice) return DeviceError::NoSuchDevice;
  if (paError == paDeviceUnavailable) return DeviceError::InUse;
  if (paError == paInsufficientMemory) return DeviceError::NoMemory;
  if (paError == paSampleFormatNotSupported || paError == paInvalidSampleRate ||
      paError == paInvalidChannelCount)
    return DeviceError::BadFormat;
  return DeviceError::Failed;
}

std::shared_ptr<PortAudioStream> PortAudioWaveOut::sharedStream(DeviceHandle handle) const {
  return std::static_pointer_cast<PortAudioStream>(shared(handle));
}

std::unique_ptr<QueuedWaveOut::Stream> PortAudioWaveOut::openStream(uint32_t deviceId,
                                                                    const PcmFormat& format,
                                                                    DeviceError& result) {
  if (!initialised_) {
    result = DeviceError::Unavailable;
    return nullptr;
  }
  PaStreamParameters params{};
  if (deviceId == kDefaultOutput) {
    params.device = paNoDevice;  // the keeper picks the default when it opens the stream
  } else if (deviceId < devices_.size()) {
    params.device = devices_[deviceId];
  } else {
    result = DeviceError::NoSuchDevice;
    return nullptr;
  }
  // A resolution that does not fill its samples has no PortAudio format.
  if (!format.wholeSamples()) {
    result = DeviceError::BadFormat;
    return nullptr;
  }
  switch (format.sampleFormat) {
    case SampleFormat::Unsigned8:
      params.sampleFormat = paUInt8;
      break;
    case SampleFormat::Signed16:
      params.sampleFormat = paInt16;
      break;
    case SampleFormat::Signed24:
      params.sampleFormat = paInt24;
      break;
    case SampleFormat::Float32:
      params.sampleFormat = paFloat32;
      break;
  }
  params.channelCount = format.channels;

  auto state = std::make_unique<PortAudioStream>();
  PortAudioStream& s = *state;
  s.format = format;
  s.silence = format.sampleFormat == SampleFormat::Unsigned8 ? 0x80 : 0;
  s.params = params;
  s.frameLimit.store(frameLimit_);
  s.reportDone = [this, &s](AudioBuffer* buffer) { bufferDone(s, buffer); };
  if (SampleTap* tap = sampleTap()) tap->begin(format);
  if (!keeper_) {
    PortAudioKeeper::Reports reports;
    reports.lost = [this](DeviceHandle handle) {
      later([this, handle] {
        if (Stream* stream = findOpen(handle)) takeBack(paStream(*stream));
      });
    };
    reports.closed = [this](DeviceHandle handle) {
      later([this, handle] { closeOverdue(handle); });
    };
    reports.listed = [this](std::vector<int> devices, std::vector<std::string> names) {
      later([this, devices = std::move(devices), names = std::move(names)] {
        devices_ = devices;
        names_ = names;
      });
    };
    keeper_ =
        std::make_unique<PortAudioKeeper>(started_ == Devices::DefaultOnly, std::move(reports));
  }
  return state;
}

DeviceError PortAudioWaveOut::prepareBuffer(Stream& stream, AudioBuffer* buffer) {
  auto& s = paStream(stream);
  const uint64_t frames = buffer->length / s.format.frameBytes();
  s.ringFrames += frames;
  s.longestBufferFrames = std::max(s.longestBufferFrames, frames);
  return DeviceError::None;
}

void PortAudioWaveOut::askToStart(PortAudioStream& s) {
  if (s.startAsked || s.halted || s.head.load() == s.tail.load()) return;
  s.startAsked = true;
  // A start hands the callback whatever is queued at once: it waits until the work under way
  // here is done, which hands the rest of the ring over.
  later([this, handle = s.handle] {
    Stream* stream = findOpen(handle);
    if (stream != nullptr && paStream(*stream).startAsked) keeper_->start(sharedStream(handle));
  });
}

DeviceError PortAudioWaveOut::accept(Stream& stream, AudioBuffer* buffer) {
  auto& s = paStream(stream);
  if (s.lost.load()) {
    if (s.unresponsive.load()) return DeviceError::NoResponse;
    if (s.failure.load() != paNoError) return fail(s.failure.load());
    lastDetail_.clear();
    return DeviceError::Unavailable;
  }
  const uint32_t t = s.tail.load(std::memory_order_relaxed);
  if (t - s.head.load(std::memory_order_acquire) >= PortAudioStream::kSlots)
    return DeviceError::NoMemory;
  if (t == s.head.load(std::memory_order_acquire)) s.waitingSinceNs.store(steadyNowNs());
  s.queue[t % PortAudioStream::kSlots] = buffer;
  s.tail.store(t + 1, std::memory_order_release);
  if (SampleTap* tap = sampleTap()) {
    const uint32_t align = s.format.frameBytes();
    const uint64_t frames =
        framesWithinLimit(s.framesHandedOver, s.frameLimit.load(), buffer->length / align);
    s.framesHandedOver += frames;
    if (frames > 0) tap->samples(buffer->data, frames * align);
  }
  askToStart(s);
  if (!stallWatch_) watchStalls();
  return DeviceError::None;
}

void PortAudioWaveOut::setHalted(Stream& stream, bool halted) {
  auto& s = paStream(stream);
  s.paused.store(halted, std::memory_order_relaxed);
  s.waitingSinceNs.store(steadyNowNs(), std::memory_order_relaxed);
  if (halted) return;
  askToStart(s);
  if (!stallWatch_) watchStalls();
}

void PortAudioWaveOut::takeBack(PortAudioStream& s) {
  const std::lock_guard lock(s.queueLock);
  for (uint32_t h = s.head.load(); h != s.tail.load(); ++h) {
    s.head.store(h + 1);
    bufferDone(s, s.queue[h % PortAudioStream::kSlots]);
  }
  s.offset = 0;
  s.dataEndsAt = 0;  // nothing is left to sound
  s.dataEndsAtNs = 0;
}

void PortAudioWaveOut::watchStalls() {
  stallWatch_.reset();
  const int64_t now = steadyNowNs();
  int64_t due = INT64_MAX;
  forEachOpenStream([&](Stream& stream) {
    auto& s = paStream(stream);
    if (s.lost.load() || s.paused.load() || s.head.load() == s.tail.load()) return;
    const int64_t since = std::max(s.lastCallbackNs.load(), s.waitingSinceNs.load());
    if (now - since < kStallNs) {
      due = std::min(due, since + kStallNs);
      return;
    }
    // The server takes nothing: whatever the keeper is waiting in, the buffers come back now
    // and the next hand-over says why.
    s.unresponsive.store(true);
    s.lost.store(true);
    takeBack(s);
  });
  if (due == INT64_MAX) return;
  const auto wait = std::chrono::milliseconds((due - now) / 1'000'000 + 1);
  stallWatch_ = loop().startTimer(wait, true, [this] { watchStalls(); });
}

void PortAudioWaveOut::returnAll(Stream& stream) {
  auto& s = paStream(stream);
  takeBack(s);
  s.frames = 0;
  if (!s.startAsked) return;
  // What the device holds goes too; the next hand-over starts the stream again.
  s.startAsked = false;
  keeper_->stop(sharedStream(s.handle));
}

void PortAudioWaveOut::takeBackQueued(Stream& stream) {
  takeBack(paStream(stream));
}

bool PortAudioWaveOut::closeStream(Stream& stream) {
  auto& s = paStream(stream);
  {
    // The callback reports a buffer while it holds this lock: once it has been taken here, no
    // report of this stream is under way, and with every buffer back none will come, so nothing
    // of this object is touched by the callback from now on.
    const std::lock_guard noReportUnderWay(s.queueLock);
  }
  const bool sounding = s.startAsked && !s.lost.load() && s.dataEndsAt.load() != 0;
  if (!sounding) {
    // Nothing more is to be heard: closed now, whenever the keeper gets to it.
    keeper_->release(sharedStream(s.handle));
    return true;
  }
  keeper_->close(sharedStream(s.handle));
  closeDeadlines_[s.handle] =
      loop().startTimer(kCloseDeadline, true, [this, handle = s.handle] { closeOverdue(handle); });
  return false;
}

void PortAudioWaveOut::closeOverdue(DeviceHandle handle) {
  // Whichever comes first, the keeper's report or the deadline, ends the close.
  if (closeDeadlines_.erase(handle) != 0) closed(handle);
}

void PortAudioWaveOut::cutDrain(Stream& stream) {
  if (closeDeadlines_.count(stream.handle) == 0) return;
  keeper_->release(sharedStream(stream.handle));
  closeOverdue(stream.handle);
}

double PortAudioWaveOut::secondsUntilSounded(DeviceHandle handle) const {
  const Stream* stream = findOpen(handle);
  if (stream == nullptr) return 0.0;
  const auto& s = paStream(*stream);
  const int64_t endsAt = s.dataEndsAtNs.load();
  // Before the callback has copied the last frame out, that frame is at least the device's
  // latency away.
  if (endsAt == 0) return s.outputLatency.load();
  return std::max<int64_t>(endsAt - steadyNowNs(), 0) / 1e9;
}

uint64_t PortAudioWaveOut::framesPlayed(const Stream& stream) const {
  return paStream(stream).frames.load(std::memory_order_acquire);
}

bool PortAudioWaveOut::queued(const Stream& stream, const AudioBuffer* buffer) const {
  const auto& s = paStream(stream);
  const uint32_t tail = s.tail.load(std::memory_order_acquire);
  for (uint32_t h = s.head.load(std::memory_order_acquire); h != tail; ++h)
    if (s.queue[h % PortAudioStream::kSlots] == buffer) return true;
  return false;
}

}  // namespace quor::audio
