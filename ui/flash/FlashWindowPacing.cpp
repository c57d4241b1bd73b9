// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlashWindowPacing.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>

namespace quor {

void EventLoopPacing::processMessages() {
  QCoreApplication::processEvents();
}

// Each sleep lasts at most kStepMs and at least 1 ms, so a 200 ms wait makes about 20 sleeps, each
// followed by an event pass. A zero or negative wait returns at once, because the deadline has
// already passed.
void EventLoopPacing::wait(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    QThread::msleep(static_cast<unsigned long>(std::clamp<long long>(left.count(), 1, kStepMs)));
    QCoreApplication::processEvents();
  }
}

}  // namespace quor
