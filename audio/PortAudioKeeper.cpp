// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortAudioKeeper.h"

#include <pa_linux_alsa.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <future>

#include "PortAudioStream.h"

namespace quor::audio {

namespace {

constexpr std::chrono::milliseconds kWatchInterval{250};
// The stream time of the last frame is the device's estimate; a close waits a little beyond it,
// and never longer than this for all of it.
constexpr double kDrainMarginSeconds = 0.03;
constexpr double kLongestDrainSeconds = 3.0;

}  // namespace

PortAudioKeeper::PortAudioKeeper(bool defaultByName, Reports reports)
    : reports_(std::move(reports)), thread_([this] {
        // The name tells this thread apart in a profile and in the benchmarks' accounts.
        pthread_setname_np(pthread_self(), "quor-portaudio");
        while (!stopping_ && !abandoned_.load()) loop_.processEvents(true);
      }) {
  if (defaultByName) {
    // Posted, like everything this thread reads, so that it is there before any task.
    post([this] {
      defaultByName_ = std::make_unique<PaAlsaStreamInfo>();
      PaAlsa_InitializeStreamInfo(defaultByName_.get());
      defaultByName_->deviceString = "default";
    });
  }
}

PortAudioKeeper::~PortAudioKeeper() {
  if (!thread_.joinable()) return;
  post([this] {
    draining_.clear();
    watchdog_.reset();
    stopping_ = true;
  });
  thread_.join();
}

void PortAudioKeeper::post(std::function<void()> task) {
  // A keeper left behind does nothing more once the call it waits in returns.
  loop_.post([this, task = std::move(task)] {
    if (!abandoned_.load()) task();
  });
}

template <typename F>
void PortAudioKeeper::report(F f) {
  const std::lock_guard lock(reportsLock_);
  f(reports_);
}

void PortAudioKeeper::silence() {
  const std::lock_guard lock(reportsLock_);
  reports_ = Reports{};
}

int PortAudioKeeper::open(PortAudioStream& s) {
  const DeviceBuffering buffering =
      bufferingFor(s.format.sampleRate, s.ringFrames, s.longestBufferFrames);
  const bool byName = s.params.device == paNoDevice && defaultByName_ != nullptr;
  if (s.params.device == paNoDevice && !byName) {
    s.params.device = Pa_GetDefaultOutputDevice();
    // No output at all: reported as no driver, as it is when no device can be opened by name.
    if (s.params.device == paNoDevice) return paHostApiNotFound;
  }
  if (!byName) return openPortAudioStream(s, buffering);
  s.params.device = paUseHostApiSpecificDeviceSpecification;
  s.params.hostApiSpecificStreamInfo = defaultByName_.get();
  // Before the first open a failure is not final, and nothing of it reaches the terminal:
  // PortAudio's and ALSA's own diagnostics are silenced. (Not by sending stderr away meanwhile:
  // the open may wait for a sound server that does not answer, and the owner may have to say so
  // on stderr.)
  const int err = openPortAudioStream(s, buffering);
  // With a stream open PortAudio cannot start again; before the first, nothing is lost.
  if (err == paNoError || openedAny_) return err;
  Pa_Terminate();
  defaultByName_.reset();
  s.params.hostApiSpecificStreamInfo = nullptr;
  s.params.device = paNoDevice;
  std::vector<int> devices;
  std::vector<std::string> names;
  if (!startPortAudioWithEveryDevice(devices, names)) return paNotInitialized;
  report([&](Reports& r) {
    if (r.listed) r.listed(std::move(devices), std::move(names));
  });
  return open(s);
}

void PortAudioKeeper::start(std::shared_ptr<PortAudioStream> stream) {
  post([this, stream = std::move(stream)] {
    PortAudioStream& s = *stream;
    streams_.try_emplace(s.handle, stream);
    if (s.started || s.lost.load()) return;
    int err = paNoError;
    if (s.pa == nullptr) {
      err = open(s);
      if (err == paNoError) openedAny_ = true;
    }
    if (err == paNoError) {
      s.lastCallbackNs = steadyNowNs();
      err = Pa_StartStream(s.pa);
    }
    if (err != paNoError) {
      lose(s, err);
      return;
    }
    s.started = true;
    running_.insert(s.handle);
    if (!watchdog_) watchdog_ = loop_.startTimer(kWatchInterval, false, [this] { watch(); });
  });
}

void PortAudioKeeper::stop(std::shared_ptr<PortAudioStream> stream) {
  post([this, stream = std::move(stream)] {
    PortAudioStream& s = *stream;
    streams_.try_emplace(s.handle, stream);
    if (!s.started) return;
    running_.erase(s.handle);
    Pa_AbortStream(s.pa);
    s.started = false;
  });
}

void PortAudioKeeper::close(std::shared_ptr<PortAudioStream> stream) {
  post([this, stream = std::move(stream)] {
    PortAudioStream& s = *stream;
    const DeviceHandle handle = s.handle;
    streams_.try_emplace(handle, stream);
    double remaining = 0;
    if (s.started && !s.lost.load()) remaining = s.dataEndsAt.load() - Pa_GetStreamTime(s.pa);
    if (!(remaining > 0)) {
      finishClose(handle);
      return;
    }
    // What was copied out last is still on its way to the speaker: it sounds before the stream
    // goes, and meanwhile this thread serves the other streams.
    running_.erase(handle);
    const double wait = std::min(remaining, kLongestDrainSeconds) + kDrainMarginSeconds;
    draining_[handle] =
        loop_.startTimer(std::chrono::milliseconds(static_cast<int64_t>(std::ceil(wait * 1000))),
                         true, [this, handle] {
                           if (!abandoned_.load()) finishClose(handle);
                         });
  });
}

void PortAudioKeeper::finishClose(DeviceHandle handle) {
  finish(handle);
  report([handle](Reports& r) {
    if (r.closed) r.closed(handle);
  });
}

void PortAudioKeeper::release(std::shared_ptr<PortAudioStream> stream) {
  post([this, stream = std::move(stream)] {
    streams_.try_emplace(stream->handle, stream);
    finish(stream->handle);
  });
}

void PortAudioKeeper::finish(DeviceHandle handle) {
  const auto it = streams_.find(handle);
  if (it == streams_.end()) return;
  const std::shared_ptr<PortAudioStream> s = it->second;
  draining_.erase(handle);
  running_.erase(handle);
  if (s->started) Pa_AbortStream(s->pa);
  if (s->pa != nullptr) Pa_CloseStream(s->pa);
  s->started = false;
  s->pa = nullptr;
  streams_.erase(handle);
}

void PortAudioKeeper::lose(PortAudioStream& s, int failure) {
  // Reported before the abort, which may itself wait for a server that has stopped answering.
  s.failure.store(failure);
  s.lost.store(true);
  running_.erase(s.handle);
  report([handle = s.handle](Reports& r) {
    if (r.lost) r.lost(handle);
  });
  if (s.started) Pa_AbortStream(s.pa);
  s.started = false;
}

void PortAudioKeeper::watch() {
  if (abandoned_.load()) return;
  std::vector<DeviceHandle> gone;
  for (DeviceHandle handle : running_)
    if (Pa_IsStreamActive(streams_.at(handle)->pa) != 1) gone.push_back(handle);
  for (DeviceHandle handle : gone) lose(*streams_.at(handle), paNoError);
  if (running_.empty()) watchdog_.reset();
}

bool PortAudioKeeper::shutDown(bool terminate, std::chrono::milliseconds patience) {
  silence();
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  post([this, terminate, done] {
    std::vector<DeviceHandle> handles;
    for (const auto& entry : streams_) handles.push_back(entry.first);
    for (DeviceHandle handle : handles) finish(handle);
    draining_.clear();
    watchdog_.reset();
    if (terminate) {
      const QuietStderr quiet;
      Pa_Terminate();
    }
    stopping_ = true;
    done->set_value();
  });
  if (finished.wait_for(patience) == std::future_status::ready) {
    thread_.join();
    return true;
  }
  abandoned_.store(true);
  thread_.detach();
  return false;
}

}  // namespace quor::audio
