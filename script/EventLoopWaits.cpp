// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventLoopWaits.h"

#include <chrono>
#include <thread>

#include "EventLoop.h"

namespace quor {

void waitForEventsWhile(const std::function<bool()>& busy) {
  EventLoop& loop = threadEventLoop();
  // Pending events are handled once without blocking, so busy() is first asked only after their
  // effects.
  loop.processEvents(false);
  while (busy()) loop.processEvents(true);
}

void sleepOneDelayStep() {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // This call does not block, so a step lasts 100 ms plus the pending work.
  threadEventLoop().processEvents(false);
}

}  // namespace quor
