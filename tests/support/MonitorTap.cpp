// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorTap.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

// Passed to posix_spawnp so that parec runs with this process's environment, including any PULSE_*
// variables a test has set.
extern char** environ;

namespace quor::testing {

// Uses the same scale as the arrival times read() stores, so its value can be passed as `since`.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

MonitorTap::MonitorTap() {
  int pipeFds[2];
  // Without a pipe, pid_ stays -1: no reader starts, and waitUntilListening answers false.
  if (pipe(pipeFds) != 0) return;
  const char* source = std::getenv("PULSE_SOURCE");
  const std::string device = std::string("--device=") + (source != nullptr ? source : "");
  // Small fragments: each sample reaches this process a few milliseconds after the sink played
  // it, which is what places it on the clock.
  std::vector<std::string> args = {"parec",        "--raw",        "--format=s16le",
                                   "--channels=1", "--rate=48000", "--latency-msec=5"};
  // Without PULSE_SOURCE, parec records from its default source.
  if (source != nullptr) args.push_back(device);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent keeps only the read end. With the write end closed just above, read() sees end of
  // file once parec exits.
  fd_ = pipeFds[0];
  if (pid_ > 0) reader_ = std::thread([this] { read(); });
}

// parec is stopped first so its end of the pipe closes, the reader's read returns 0 and the join
// can return.
MonitorTap::~MonitorTap() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) ::close(fd_);
}

void MonitorTap::read() {
  std::vector<int16_t> block(1024);
  size_t pendingByte = 0;  // a read may end inside a sample
  auto* bytes = reinterpret_cast<char*>(block.data());
  for (;;) {
    // A byte left over from the previous read sits at bytes[0], so this read continues right after
    // it.
    const ssize_t n = ::read(fd_, bytes + pendingByte, block.size() * 2 - pendingByte);
    if (n <= 0) return;
    const double arrived = steadySeconds();
    const size_t total = pendingByte + static_cast<size_t>(n);
    const size_t whole = total / 2;
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(whole));
    // For example, a read that brings the recording to 4800 samples and arrives at 10.2 s gives
    // 10.2 - 0.1 = 10.1. The smallest such value over all reads is kept.
    origin_ = std::min(origin_, arrived - static_cast<double>(samples_.size()) / kRate);
    pendingByte = total % 2;
    // An odd total leaves half a sample. Its byte moves to the front so the next read completes
    // it.
    if (pendingByte != 0) bytes[0] = bytes[total - 1];
    flowing_.notify_all();
  }
}

bool MonitorTap::waitUntilListening(double seconds) {
  if (pid_ <= 0) return false;
  std::unique_lock lock(mutex_);
  // A tenth of a second heard: the stream runs steadily.
  return flowing_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [this] { return samples_.size() >= kRate / 10; });
}

std::optional<double> MonitorTap::firstSoundAfter(double since, double fraction) const {
  std::lock_guard lock(mutex_);
  if (samples_.empty()) return std::nullopt;
  const double from = (since - origin_) * kRate;
  // With the default 0.1 the threshold is 3276. `from` is the sample index of `since`, taken as 0
  // when it lies before the recording.
  const auto threshold = static_cast<int>(fraction * 32767);
  for (size_t i = from > 0 ? static_cast<size_t>(from) : 0; i < samples_.size(); ++i)
    if (std::abs(samples_[i]) >= threshold) return origin_ + static_cast<double>(i) / kRate - since;
  return std::nullopt;
}

}  // namespace quor::testing
