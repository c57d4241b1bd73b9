// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <ostream>

#include "Noise.h"
#include "OutputDevice.h"
#include "QuorgenOptions.h"
#include "ToneControls.h"

namespace quor::tools {

// What a run needs of the device beyond OutputDevice.
struct DeviceControl {
  std::function<void(uint64_t frames)> setFrameLimit;       // drop frames past this many
  std::function<double(audio::DeviceHandle)> untilSounded;  // seconds until the last frame is heard
  std::function<bool(std::string& error)> finish;           // after the stop: keep the result
  // Asked at the start, before the first sample: how many frames the run is to give.
  std::function<void(std::function<uint64_t()> frames)> expectFrames;
};

// One tone from the command line: sets the in-memory window controls as a user would, switches
// the tone on with the ON/OFF handler, and runs the event loop until the output's stop
// notification. Answers the process exit status.
class QuorgenRun {
 public:
  QuorgenRun(const QuorgenRequest& request, audio::OutputDevice& device, DeviceControl control,
             std::ostream& out, std::ostream& err, bool progress);

  int exec();
  // Ctrl+C: stop at once.
  void interrupt();
  // Called once the command line is worked into the window, before the first sample.
  void onPrepared(std::function<void(const ToneControls&)> prepared) {
    prepared_ = std::move(prepared);
  }

  static constexpr int kDone = 0, kFailed = 1, kUsage = 2, kInterrupted = 130;

 private:
  QuorgenRequest request_;
  audio::OutputDevice& device_;
  DeviceControl control_;
  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  bool interrupted_ = false;
  std::function<void()> stop_;
  std::function<void(const ToneControls&)> prepared_;
};

// After a render that made noise since `before`: how many of its samples were clipped, on
// `err` ("quorgen: 0 of 96000 noise samples clipped").
void sayClippedNoise(const NoiseCounts& before, std::ostream& err);

// The commands as main runs them. `ready` sees the run before it starts (to hook up Ctrl+C).
using RunHook = std::function<void(QuorgenRun&)>;
int renderCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err,
                  const RunHook& ready = {});
int playCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err, bool progress,
                const RunHook& ready = {});
// Prints the device list.
int devicesCommand(std::ostream& out);

}  // namespace quor::tools
