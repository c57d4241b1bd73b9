// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupSequence.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "ApplicationTitle.h"
#include "Version.h"

namespace quor {

// With waits turned off this returns at once, while processMessages still runs, so the splash is
// still painted and its opacity still applied during a fast start.
void EventLoopStartupPacing::sleep(int milliseconds) {
  if (waits_) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void EventLoopStartupPacing::processMessages() {
  QCoreApplication::processEvents();
}

// Only the exact value "1" skips the waits; an unset variable, an empty string or any other value
// such as "0" keeps them.
bool EventLoopStartupPacing::waitsAsked() {
  const char* skip = std::getenv("QUOR_SKIP_SPLASH_WAITS");
  return skip == nullptr || std::strcmp(skip, "1") != 0;
}

bool runStartupSequence(std::unique_ptr<SplashSurface> splash, StartupPacing& pacing,
                        const StartupSteps& steps) {
  splash->showSplash();
  // It never becomes quite opaque: the last step of the fade-in is 240.
  for (int i = 1; i <= kSplashSteps; ++i) {
    splash->setOpacity(kSplashOpacityStep * i);
    pacing.sleep(kSplashFadeStepMs);
    pacing.processMessages();
  }
  splash->redraw();
  // The hold is 15 steps of 50 ms, about 750 ms, at the fade-in's last opacity.
  for (int i = 1; i <= kSplashSteps; ++i) {
    pacing.sleep(kSplashHoldStepMs);
    pacing.processMessages();
  }
  setApplicationTitle(kProductName);
  steps.createWindows();
  for (int i = 1; i <= kSplashSteps; ++i) {
    // The fade-out mirrors the fade-in: 256 - 16 = 240 down to 256 - 240 = 16, again 15 steps of
    // 20 ms.
    splash->setOpacity(256 - kSplashOpacityStep * i);
    pacing.sleep(kSplashFadeStepMs);
    pacing.processMessages();
  }
  splash->hideSplash();
  // The splash is destroyed before the command-line script runs, so the script never runs beneath
  // it.
  splash.reset();
  return steps.runCommandLineScript();
}

}  // namespace quor
