// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuorgenRun.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "DeviceList.h"
#include "EventLoop.h"
#include "EventLoopWaits.h"
#include "FileWaveOut.h"
#include "ImpulseResponse.h"
#include "MemoryControls.h"
#include "Noise.h"
#include "PortAudioWaveOut.h"
#include "QuorgenSetup.h"
#include "SampleCheck.h"
#include "ToneEngine.h"
#include "ToneError.h"
#include "ToneOutputAdapter.h"

namespace quor::tools {

QuorgenRun::QuorgenRun(const QuorgenRequest& request, audio::OutputDevice& device,
                       DeviceControl control, std::ostream& out, std::ostream& err, bool progress)
    : request_(request),
      device_(device),
      control_(std::move(control)),
      out_(out),
      err_(err),
      progress_(progress) {}

void QuorgenRun::interrupt() {
  interrupted_ = true;
  if (stop_) stop_();
}

// Runs one request from start to end and returns kUsage when the window refuses the options,
// kFailed on a start, device, finish or inverse-file error, kInterrupted after interrupt, and
// kDone otherwise. It starts the tone, then waits on the thread's event loop until the tone switch
// reports the stop.
int QuorgenRun::exec() {
  MemoryControls controls;
  audio::ToneOutputAdapter output(device_);
  ToneEngine engine(controls, output);
  bool stopped = false;
  // The switch's stop is the only thing that sets stopped, which ends the wait further down.
  output.connectSwitch(engine.toneSwitch, [&] { stopped = true; });
  // Only render asks for the buffers to end at a period boundary.
  engine.toneSwitch.setEndBuffersAtPeriod(request_.command == QuorgenCommand::Render);
  if (const std::string refused = prepareWindow(request_, controls, engine, output, device_);
      !refused.empty()) {
    err_ << "quorgen: " << refused << "\n";
    return kUsage;
  }
  takeSweepFade(request_, engine.values);
  // The hook sees the controls once the window is prepared and before the tone starts, so a report
  // can record the settings actually used.
  if (prepared_) prepared_(controls);

  audio::TAudioOut& component = output.component();
  // The limit is in place before the start: a file device takes the whole ring at once.
  const int32_t rate = engine.parameters.sampleRateFromBandwidth();
  // A loop shorter than half a sample still plays one: a limit of 0 would mean none.
  const uint64_t limit =
      request_.loopSeconds
          ? static_cast<uint64_t>(std::max(1LL, std::llround(*request_.loopSeconds * rate)))
          : 0;
  if (limit > 0 && control_.setFrameLimit) control_.setFrameLimit(limit);
  if (control_.expectFrames) {
    // Read when the device opens, after the start's apply has worked out the period.
    control_.expectFrames([&engine, limit] {
      // With no loop length the device expects one period; a negative period count is taken as 0.
      return limit > 0 ? limit : static_cast<uint64_t>(std::max(0, engine.values.SamplesPerPeriod));
    });
  }
  component.ErrorMessage.clear();
  try {
    engine.toneSwitch.OnButtonClick();
  } catch (const ToneError& e) {
    err_ << "quorgen: " << e.what() << "\n";
    return kFailed;
  }
  // The controls can refuse a start by collecting messages instead of throwing; only the last
  // message is reported.
  if (!controls.messages().empty()) {
    err_ << "quorgen: " << messageLines(controls.messages().back()) << "\n";
    return kFailed;
  }
  // An interrupt that came before stop_ was set would otherwise be lost, so it is turned into a
  // stop here.
  if (interrupted_) engine.toneSwitch.stopsignal();
  // From here on, interrupt stops the tone through this lambda.
  stop_ = [&] { engine.toneSwitch.stopsignal(); };

  auto framesPlayed = [&] {
    // Example: 1.5 s elapsed at 48000 Hz counts 72000 frames.
    return static_cast<uint64_t>(std::llround(component.ElapsedTime() * component.FrameRate()));
  };

  EventLoop& loop = threadEventLoop();
  using std::chrono::milliseconds;
  EventLoop::Handle limitTimer, soundedTimer;
  std::function<void()> checkLimit = [&] {
    const uint64_t played = framesPlayed();
    if (played < limit) {
      // The device holds the limit to the sample; the timer only decides when to stop waiting.
      // Playing, it wakes when the limit is due instead of polling, which would be most of the
      // program's own work while a long tone plays.
      int waitMs = 1;
      if (request_.command != QuorgenCommand::Render) {
        const double dueMs = static_cast<double>(limit - played) * 1000.0 / component.FrameRate();
        // Example: 24000 frames left at 48000 Hz is due in 500 ms; 100 frames left gives 2 ms,
        // raised to 5; an hour left waits 1000 ms and checks again.
        waitMs = std::clamp(static_cast<int>(dueMs), 5, 1000);
      }
      limitTimer = loop.startTimer(milliseconds(waitMs), true, checkLimit);
      return;
    }
    // What the device has taken is still on its way to the speaker.
    const double latency =
        control_.untilSounded ? control_.untilSounded(component.WaveHandle) : 0.0;
    // Example: 0.0123 s still to sound becomes a 13 ms wait before the stop. Without untilSounded,
    // as in render, the stop comes at once.
    soundedTimer = loop.startTimer(milliseconds(static_cast<int>(std::ceil(latency * 1000))), true,
                                   [&] { engine.toneSwitch.stopsignal(); });
  };
  // The first check comes after 1 ms for render and 50 ms for play.
  if (limit > 0)
    limitTimer = loop.startTimer(milliseconds(request_.command == QuorgenCommand::Render ? 1 : 50),
                                 true, checkLimit);

  EventLoop::Handle progressTimer;
  if (progress_) {
    // The "\r" rewrites the same line each time, and the newline after the wait ends it.
    progressTimer = loop.startTimer(milliseconds(200), false, [&] {
      err_ << "\rquorgen: playing " << std::fixed << std::setprecision(1) << component.ElapsedTime()
           << " s " << std::flush;
    });
  }

  waitForEventsWhile([&] { return !stopped; });
  // stop_ refers to the engine, which is a local of this call, so it must not stay callable once
  // exec returns.
  stop_ = nullptr;
  if (progress_) err_ << "\n";

  // An interrupt is reported ahead of any device error, and no finish step runs after it.
  if (interrupted_) return kInterrupted;
  if (!component.ErrorMessage.empty()) {
    err_ << (request_.command == QuorgenCommand::Render ? "quorgen: the WAV file failed: "
                                                        : "quorgen: the sound device failed: ")
         << component.ErrorMessage << "\n";
    return kFailed;
  }
  // Runs only after a full run, so a file is committed and the report settled only when no error
  // came first.
  if (control_.finish) {
    std::string error;
    if (!control_.finish(error)) {
      err_ << "quorgen: " << error << "\n";
      return kFailed;
    }
  }
  // The sweep's figures are described, and the inverse filter written, only for a synchronized
  // sweep.
  if (engine.values.Synchronized.On) {
    describeSynchronizedSweep(engine.values, err_);
    if (std::string error; !request_.inverse.empty() &&
                           !writeInverse(request_.inverse, engine.values,
                                         controls.itemIndex(Control::WaveForm), error)) {
      err_ << "quorgen: " << error << "\n";
      return kFailed;
    }
  }
  return kDone;
}

namespace {

// The tone's account for --report and --expect, hooked to the run and its device.
void watchSamples(const QuorgenRequest& request, SampleCheck& check, QuorgenRun& run,
                  audio::QueuedWaveOut& device) {
  SampleReport* report = check.report();
  // Without a report nothing is hooked: neither a sample tap nor a prepared callback.
  if (report == nullptr) return;
  device.setSampleTap(report);
  run.onPrepared([report, &request](const ToneControls& controls) {
    report->takeOptions(request, controls);
    report->takeTone(controls);
    if (request.synchronized) report->extras()["ess"] = synchronizedSweepFigures(controls);
  });
}

}  // namespace

// The check starts before the file is prepared, and both come before any sample, so a refused
// report or expectation leaves no partial output behind.
int renderCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err,
                  const RunHook& ready) {
  SampleCheck check(request);
  // Before any sample is computed.
  if (std::string refused; const int status = check.start(refused)) {
    err << "quorgen: " << refused << "\n";
    return status;
  }
  audio::FileWaveOut device(request.output, request.fileType);
  if (std::string refused; !device.prepare(refused)) {
    err << "quorgen: " << refused << "\n";
    return QuorgenRun::kFailed;
  }
  // The type is read from the device after prepare, because when --type is absent it comes from
  // the file name's extension.
  if (check.report()) check.report()->setFileType(std::string(audio::fileTypeWord(*device.type())));
  DeviceControl control;
  control.setFrameLimit = [&device](uint64_t frames) { device.setFrameLimit(frames); };
  control.finish = [&device, &check](std::string& error) {
    // The file is committed inside settle, so a hash mismatch and a failed commit both end the run
    // as kFailed.
    return check.settle([&device](std::string& e) { return device.commit(e); }, error);
  };
  control.expectFrames = [&device](std::function<uint64_t()> frames) {
    device.setExpectedFrames(std::move(frames));
  };
  QuorgenRun run(request, device, control, out, err, false);
  watchSamples(request, check, run, device);
  if (ready) ready(run);
  // The noise counters keep counting across runs, so a snapshot before the run isolates this
  // render's share.
  const NoiseCounts before = noiseCounts();
  const int status = run.exec();
  if (status == QuorgenRun::kDone) sayClippedNoise(before, err);
  return status;
}

// Noise is held at full scale only in rare peaks: a render says how many it held.
void sayClippedNoise(const NoiseCounts& before, std::ostream& err) {
  const NoiseCounts after = noiseCounts();
  if (after.made == before.made) return;
  // Example: 1000 made and 2 clipped before, then 5000 and 5 after, prints "3 of 4000".
  err << "quorgen: " << after.clipped - before.clipped << " of " << after.made - before.made
      << " noise samples clipped\n";
}

int playCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err, bool progress,
                const RunHook& ready) {
  SampleCheck check(request);
  if (std::string refused; const int status = check.start(refused)) {
    err << "quorgen: " << refused << "\n";
    return status;
  }
  audio::PortAudioWaveOut device(devicesToStart(request));
  DeviceControl control;
  control.setFrameLimit = [&device](uint64_t frames) { device.setFrameLimit(frames); };
  control.untilSounded = [&device](audio::DeviceHandle handle) {
    return device.secondsUntilSounded(handle);
  };
  // Playing has no file to commit, so settle gets an empty commit step.
  control.finish = [&check](std::string& error) { return check.settle({}, error); };
  QuorgenRun run(request, device, control, out, err, progress);
  watchSamples(request, check, run, device);
  if (ready) ready(run);
  return run.exec();
}

int devicesCommand(std::ostream& out) {
  audio::PortAudioWaveOut device;
  const audio::OutputDeviceList list = audio::outputDeviceList(device);
  // Each item is printed with its index in the list, starting at 0.
  for (size_t i = 0; i < list.items.size(); ++i) out << i << "  " << list.items[i] << "\n";
  if (list.hidden) out << "(one device only: the window hides this list)\n";
  return 0;
}

}  // namespace quor::tools
