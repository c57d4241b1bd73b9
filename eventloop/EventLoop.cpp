// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventLoop.h"

#include "PollEventLoop.h"

namespace quor {

namespace {
// Per thread: null until setThreadEventLoop installs a loop, and again after an uninstall, when
// the thread falls back to its own loop.
thread_local EventLoop* installed = nullptr;
}  // namespace

EventLoop& threadEventLoop() {
  if (installed != nullptr) return *installed;
  thread_local PollEventLoop own;
  return own;
}

void setThreadEventLoop(EventLoop* loop) {
  installed = loop;
}

}  // namespace quor
