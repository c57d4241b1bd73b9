// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of a tone script file by the window's interpreter on the in-memory controls over the
// simulated device, in the virtual time of the tests' fake clock: what the harnesses that play
// scripts share.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "EventLoop.h"
#include "FakeClockHost.h"
#include "FuzzProperty.h"
#include "ScriptInterpreter.h"
#include "SimulatedToneRun.h"
#include "ToneError.h"
#include "ToneProperties.h"

namespace quor::fuzz {

// The interpreter reads a file: one per process, written again for each input. In memory where
// there is a memory file system.
inline std::string scriptFileWith(const uint8_t* data, size_t size) {
  static const QString parent = QFile::exists("/dev/shm") ? "/dev/shm" : QDir::tempPath();
  static QTemporaryDir folder(parent + "/quor-fuzz-script-XXXXXX");
  const QString path = folder.filePath("input.qvs");
  QFile file(path);
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the script can be written");
  require(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
              static_cast<qint64>(size),
          "the whole script is written");
  return path.toStdString();
}

// What a script does not set, the window's other settings, picked by the input's length so
// that the corpus covers every waveform, both resolutions, bandwidths, the offset, Loop and the
// buffer sizes.
inline tools::QuorgenRequest windowSettingsFor(size_t size) {
  tools::QuorgenRequest request;
  request.waveform = static_cast<int>(size % 3);
  request.bits = static_cast<int>(size / 3 % 2);
  request.bandwidth = static_cast<int>(size / 6 % 5);
  request.offset = size / 30 % 2 == 1;
  if (size / 60 % 2 == 1) request.loopSeconds = 1.0;
  // The smallest buffers below 240 bytes of script, which most inputs are: every tone fills
  // the whole ring at its start, and at the window's default size (four of 16384 bytes) that
  // fill cost more than the lines of a short script.
  request.bufferSize = static_cast<int>(size / 240 % 5);
  return request;
}

class ScriptRunRig {
  // First: the host and the interpreter are made on them.
  tools::SimulatedToneRun run_;
  tools::QuorgenRequest settings_;
  bool faded_ = false;  // a fade line has switched the soft start and stop on

 public:
  // Scripts that repeat or play long tones are cut short by Cancel, as a user would: after
  // this many frames of virtual time (a few seconds of tones at any bandwidth) or this many
  // lines (a loop of comments and repeats takes no time at all). Each input then runs in
  // milliseconds.
  static constexpr int64_t kBudgetFrames = 3 * 22050;
  static constexpr int kBudgetLines = 64;

  // The window set up for a script of `size` bytes, with the screen flash on for some.
  explicit ScriptRunRig(size_t size) : settings_(windowSettingsFor(size)) {
    run_.setUp(settings_);
    run_.controls.setMenuChecked(MenuOption::FlashScreenWhenFinished, size / 120 % 2 == 1);
    run_.controls.onHideScriptDialog = [this] { host.hideDialog(); };
    host.at(kBudgetFrames * 1000 / run_.engine.values.SampleRate, [this] { cutShort(); });
    host.onLineCarriedOut = [this] {
      faded_ = faded_ || run_.controls.menuChecked(MenuOption::SoftStartStop);
      if (onLineCarriedOut) onLineCarriedOut();
      if (++lines_ == kBudgetLines) cutShort();
    };
  }

  ScriptRunRig(const ScriptRunRig&) = delete;
  ScriptRunRig& operator=(const ScriptRunRig&) = delete;

  // Runs the script file `path` whole, then lets what a Cancel stopped report its end, as the
  // window's event loop would.
  void play(const std::string& path) {
    loopBefore_ = run_.controls.checked(Control::chkLoop);
    try {
      interpreter_.Runscript(path);
    } catch (const ToneError&) {
      // The apply of Loop's restoring, after the run: the window's error box shows it.
    }
    run_.output.finishPendingStop();
    run_.device.deliverPending();
    threadEventLoop().processEvents(false);
  }

  // However the run ended, it ended as a run must: the dialog hidden, the main window
  // enabled, Loop as it was, the tone off and every sample played within its format's range.
  void requireEndedSoundly() const {
    require(!host.visible, "the run ends with its dialog hidden");
    require(host.mainWindowEnabled, "the main window takes input again");
    require(run_.controls.checked(Control::chkLoop) == loopBefore_,
            "Loop is as it was before the run");
    require(!run_.output.active() && !run_.engine.values.ToneBusy, "the tone is off after the run");
    require(run_.controls.led() == LedColour::Red, "the LED shows silence");
    requireSamplesInRange(run_.device.played(), run_.device.lastFormat().sampleFormat,
                          settings_.offset, faded_ || run_.device.mostChannels() == 2,
                          settings_.dither);
  }

  // The bandwidth the window shows, as its list item.
  std::string bandwidth() const {
    return run_.controls.items(Control::FSList)
        .at(static_cast<size_t>(run_.controls.itemIndex(Control::FSList)));
  }
  // Whether the budget cut the run short, and the status line count when it did.
  bool wasCutShort() const { return cutAtStatus_ >= 0; }
  int cutAtStatus() const { return cutAtStatus_; }

  tools::SimulatedToneRun& run() { return run_; }

  testing::FakeClockHost host{run_.device};
  // Called when a line has been carried out, before its wait.
  std::function<void()> onLineCarriedOut;

 private:
  void cutShort() {
    if (cutAtStatus_ < 0) cutAtStatus_ = static_cast<int>(host.statuses.size());
    interpreter_.cancel();
  }

  ScriptInterpreter interpreter_{run_.controls, run_.engine, run_.output, host};
  int lines_ = 0;
  int cutAtStatus_ = -1;
  bool loopBefore_ = false;
};

}  // namespace quor::fuzz
