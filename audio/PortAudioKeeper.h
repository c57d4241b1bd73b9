// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OutputDevice.h"
#include "PollEventLoop.h"

struct PaAlsaStreamInfo;

namespace quor::audio {

struct PortAudioStream;

// The thread that makes every PortAudio call once PortAudio has started, so that the owner's
// thread (the user interface's) never waits for the sound server, which may not answer at all
// (a server that is suspended holds each call until it resumes): it opens and starts a stream
// once its first buffers are there, stops one at once, lets one play out what it took before
// closing it, releases one the owner has finished with, and watches the running streams for a
// device that has gone away. Calls happen here in the order asked for.
//
// The owner asks with the stream itself, which the keeper holds until it has closed it; the
// reports come back from this thread.
class PortAudioKeeper {
 public:
  struct Reports {
    // The stream has gone away (or could not start): the owner takes its buffers back.
    std::function<void(DeviceHandle handle)> lost;
    // A close asked for has finished; the keeper has forgotten the stream.
    std::function<void(DeviceHandle handle)> closed;
    // PortAudio started again with every device (the default could not be opened by its name):
    // the output devices' PortAudio indexes and names.
    std::function<void(std::vector<int> devices, std::vector<std::string> names)> listed;
  };

  // `defaultByName`: the system's default opens by its ALSA name ("default"), and, when that
  // fails at the first open, PortAudio starts again with every device and opens its default.
  PortAudioKeeper(bool defaultByName, Reports reports);
  // Ends the thread at once; for a keeper that is not left behind by shutDown.
  ~PortAudioKeeper();
  PortAudioKeeper(const PortAudioKeeper&) = delete;
  PortAudioKeeper& operator=(const PortAudioKeeper&) = delete;

  // Opens the stream for its ring (the first time), then starts it.
  void start(std::shared_ptr<PortAudioStream> stream);
  // Stops the stream at once, dropping what the device holds.
  void stop(std::shared_ptr<PortAudioStream> stream);
  // Closes the stream once what it copied out has sounded, and reports it closed.
  void close(std::shared_ptr<PortAudioStream> stream);
  // Stops and closes the stream now, draining or not; nothing is reported.
  void release(std::shared_ptr<PortAudioStream> stream);

  // From now on nothing is reported.
  void silence();
  // Releases every stream, stops PortAudio (when `terminate`) and ends the thread. Answers
  // whether that was done within `patience`; if not (a call waits for a sound server that does
  // not answer), the thread is left to itself: it does nothing more once its call returns, and
  // this keeper must then never be destroyed.
  bool shutDown(bool terminate, std::chrono::milliseconds patience);

 private:
  void post(std::function<void()> task);
  int open(PortAudioStream& s);
  void lose(PortAudioStream& s, int failure);
  // Stops and closes the stream now.
  void finish(DeviceHandle handle);
  // The same, and reports the close asked for.
  void finishClose(DeviceHandle handle);
  void watch();
  template <typename F>
  void report(F f);

  PollEventLoop loop_;  // run by thread_; the tasks and timers below run there
  std::mutex reportsLock_;
  Reports reports_;
  std::atomic<bool> abandoned_{false};
  // Keeper thread only.
  std::unique_ptr<PaAlsaStreamInfo> defaultByName_;
  bool openedAny_ = false;
  bool stopping_ = false;
  std::map<DeviceHandle, std::shared_ptr<PortAudioStream>> streams_;  // asked about, not yet closed
  std::set<DeviceHandle> running_;
  std::map<DeviceHandle, EventLoop::Handle> draining_;
  EventLoop::Handle watchdog_;
  std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace quor::audio
