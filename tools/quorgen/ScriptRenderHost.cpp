// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptRenderHost.h"

#include "EventLoop.h"
#include "EventLoopWaits.h"
#include "ToneError.h"

namespace quor::tools {

// Each step's end is computed in tenths of a frame, so the product is done in 64 bits before
// dividing. At 11025 Hz, step 1 gives 11025 tenths, which is 1102 frames with a rest of 5; 1102 is
// even, so it stays 1102. Step 3 gives 33075 tenths, which is 3307 with a rest of 5; 3307 is odd,
// so it becomes 3308.
uint64_t delayStepEnd(int64_t step, int32_t sampleRate) {
  const auto tenths = static_cast<uint64_t>(step) * static_cast<uint64_t>(sampleRate);
  uint64_t frames = tenths / 10;
  const uint64_t rest = tenths % 10;
  if (rest > 5 || (rest == 5 && frames % 2 == 1)) ++frames;
  return frames;
}

void ScriptRenderHost::begin(int32_t sampleRate, uint64_t limitFrames,
                             std::function<void()> cancelRun, ProgressBar* progress) {
  sampleRate_ = sampleRate;
  limitFrames_ = limitFrames;
  cancelRun_ = std::move(cancelRun);
  progress_ = progress;
}

// Before begin() the rate is 0, and this answers 0 rather than dividing by it.
double ScriptRenderHost::secondsRendered() const {
  return sampleRate_ > 0 ? static_cast<double>(file_.framesInFile()) / sampleRate_ : 0.0;
}

void ScriptRenderHost::pause(const std::string& text) {
  say(text + " (skipped in a render)");
}

void ScriptRenderHost::waitWhileBusy(const std::function<bool()>& busy) {
  // The file device answers every buffer at once, so there is always an event until the tone
  // has ended: the wait never sleeps.
  waitForEventsWhile([&] {
    // On each pass the progress bar is updated and the frame limit is checked before asking
    // whether the run is still busy.
    watch();
    return busy();
  });
}

void ScriptRenderHost::delayStep() {
  ++delayStepsDone_;
  // The step's length is the difference between two rounded ends, so rounding never adds up over a
  // delay. At 11025 Hz the steps take 1102, 1103 and 1103 frames. setStatus resets the counter for
  // each new line.
  const uint64_t frames =
      delayStepEnd(delayStepsDone_, sampleRate_) - delayStepEnd(delayStepsDone_ - 1, sampleRate_);
  std::string error;
  // A failed write of silence is raised as a ToneError carrying the file device's message.
  if (!file_.appendSilence(frames, error)) throw ToneError(error);
  // Ctrl+C among it.
  threadEventLoop().processEvents(false);
  watch();
}

void ScriptRenderHost::watch() {
  if (progress_) progress_->show(secondsRendered());
  // A limit of 0 means no limit, and limitReached_ makes sure cancelRun_ is called at most once.
  if (limitFrames_ == 0 || limitReached_ || file_.framesInFile() < limitFrames_) return;
  limitReached_ = true;
  cancelRun_();
}

void ScriptRenderHost::say(const std::string& line) {
  // The bar is cleared first so that the message line does not land on top of it.
  if (progress_) progress_->clear();
  ScriptConsoleHost::say(line);
}

}  // namespace quor::tools
