// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "PollEventLoop.h"

namespace quor {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Runs the loop until `done` or a generous limit; answers the passes it took.
template <typename Done>
int runUntil(PollEventLoop& loop, Done done, int limit = 1000) {
  int passes = 0;
  // Each pass blocks in processEvents(true) until something is due, so the count shows whether the
  // loop really slept; the limit keeps a broken loop from hanging the test.
  while (!done() && passes < limit) {
    loop.processEvents(true);
    ++passes;
  }
  return passes;
}

// Tasks posted from another thread must run in the order they were posted, on the thread that
// drives the loop, and must wake a loop that is blocked with no timer pending.
TEST(PollEventLoop, TasksPostedFromOtherThreadsRunOnTheLoopInOrderAndWakeItsWait) {
  PollEventLoop loop;
  std::vector<int> ran;
  std::vector<std::thread::id> on;
  std::thread poster([&] {
    // The delay lets the loop enter its blocking wait first, so only the posts can end that wait.
    std::this_thread::sleep_for(milliseconds(20));
    for (int i = 0; i < 3; ++i)
      loop.post([&, i] {
        ran.push_back(i);
        on.push_back(std::this_thread::get_id());
      });
  });
  // One wait: it sleeps until the posts wake it, without a timer to come back for.
  const int passes = runUntil(loop, [&] { return ran.size() == 3; });
  poster.join();
  // At most one pass per post; a loop that woke without cause would take many more.
  EXPECT_LE(passes, 3);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  // Every task ran on the test thread that called processEvents, not on the poster thread.
  for (const auto id : on) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(PollEventLoop, AWaitSleepsUntilTheNextTimerInsteadOfSpinning) {
  PollEventLoop loop;
  bool fired = false;
  const auto start = Clock::now();
  // Passing true makes the timer fire once, as the next test checks for the timer named single.
  const EventLoop::Handle timer = loop.startTimer(milliseconds(30), true, [&] { fired = true; });
  const int passes = runUntil(loop, [&] { return fired; });
  EXPECT_GE(Clock::now() - start, milliseconds(30));
  EXPECT_LE(passes, 2);  // a loop that spun would take thousands
  loop.processEvents(false);
}

TEST(PollEventLoop, TimersRepeatOrFireOnceAndEndWithTheirHandleEvenFromTheirOwnCallback) {
  PollEventLoop loop;
  int once = 0, repeats = 0, droppedByOther = 0;
  // Three 1 ms timers: one that fires once and two that repeat, both started with false.
  EventLoop::Handle single = loop.startTimer(milliseconds(1), true, [&] { ++once; });
  EventLoop::Handle victim;
  EventLoop::Handle repeating;
  repeating = loop.startTimer(milliseconds(1), false, [&] {
    if (++repeats == 3) {
      repeating.reset();  // ends itself inside its callback
      victim.reset();     // and another one due in the same pass
    }
  });
  // The victim is started after the repeating timer, so both can fall due in the same pass; its
  // reset from that callback must stop it even if it was already due.
  victim = loop.startTimer(milliseconds(1), false, [&] { ++droppedByOther; });
  runUntil(loop, [&] { return repeats == 3; });
  // The victim's count at the moment of its reset; later passes must not add to it.
  const int victimRuns = droppedByOther;
  // Each 2 ms sleep makes any surviving 1 ms timer due again before the non-blocking pass.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(milliseconds(2));
    loop.processEvents(false);
  }
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(droppedByOther, victimRuns);
}

TEST(PollEventLoop, AWatchCallsWhileItsFileHasDataAndStopsWithItsHandle) {
  PollEventLoop loop;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  // The callback reads one byte per call, so reading "ab" takes two calls: the watch keeps calling
  // while the file still has data.
  EventLoop::Handle watch = loop.watchReadable(fds[0], [&] {
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    got += c;
  });
  // Nothing has been written yet, so a non-blocking pass must not call the watch.
  loop.processEvents(false);
  EXPECT_EQ(got, "");
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  runUntil(loop, [&] { return got.size() == 2; });
  EXPECT_EQ(got, "ab");
  // After the reset, "c" stays unread in the pipe, and the next pass must not call the callback.
  watch.reset();
  ASSERT_EQ(write(fds[1], "c", 1), 1);
  loop.processEvents(false);
  EXPECT_EQ(got, "ab");
  close(fds[0]);
  close(fds[1]);
}

TEST(PollEventLoop, HandlesMayOutliveTheirLoop) {
  EventLoop::Handle timer, watch;
  {
    PollEventLoop loop;
    timer = loop.startTimer(milliseconds(1), false, [] {});
    // Descriptor 0 is only something to watch; the loop is destroyed before any pass runs.
    watch = loop.watchReadable(0, [] {});
  }
  timer.reset();  // under the address sanitizer, a use after free would fail here
  watch.reset();
  SUCCEED();
}

TEST(ThreadEventLoop, EachThreadHasItsOwnUnlessOneIsInstalled) {
  // The first call on a thread with nothing installed gives that thread's own loop, the same one
  // every time.
  EventLoop* mine = &threadEventLoop();
  EventLoop* other = nullptr;
  std::thread([&] { other = &threadEventLoop(); }).join();
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, &threadEventLoop());
  PollEventLoop installed;
  setThreadEventLoop(&installed);
  EXPECT_EQ(&threadEventLoop(), &installed);
  // Installing nullptr brings back the thread's own loop, not a new one.
  setThreadEventLoop(nullptr);
  EXPECT_EQ(&threadEventLoop(), mine);
}

}  // namespace
}  // namespace quor
