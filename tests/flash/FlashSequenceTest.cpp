// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "FlashWindow.h"
#include "FlashWindowPacing.h"
#include "FlashWindowSequence.h"
#include "MemoryControls.h"
#include "ScreensaverRule.h"

namespace quor {
namespace {

// Writes every step of a flash into one log, surface and pacing alike, on a fake clock.
class StepLog : public FlashSurface, public FlashPacing {
 public:
  // One object serves as both surface and pacing, so a single log shows how painting, message
  // passes and waits interleave.
  void showSurface() override { log.push_back("show"); }
  void hideSurface() override { log.push_back("hide"); }
  void place(int left, int top, int width, int height) override {
    log.push_back("place " + std::to_string(left) + "," + std::to_string(top) + " " +
                  std::to_string(width) + "x" + std::to_string(height));
  }
  void setBackground(uint32_t rgb) override {
    // Black and white are logged by name, and any other colour as its number, so an unexpected
    // colour shows up in the failure output.
    log.push_back(rgb == 0 ? "black" : rgb == 0xFFFFFF ? "white" : "colour " + std::to_string(rgb));
  }
  // A fixed 1024x768 screen makes the place step predictable.
  FlashScreenSize screenSize() const override { return {1024, 768}; }
  void processMessages() override { log.push_back("messages"); }
  // Only logged: no real time passes, so the test runs instantly.
  void wait(int milliseconds) override { log.push_back("wait " + std::to_string(milliseconds)); }

  std::vector<std::string> log;
};

TEST(FlashSequence, BlinksBlackAndWhiteThreeTimesBetweenMessagePasses) {
  StepLog steps;
  runScreenFlash(steps, steps);

  // The flash shows the surface and places it over the whole screen, then runs three cycles in
  // which a message pass comes before and after each colour change, so every colour is painted
  // before its 200 ms wait.
  std::vector<std::string> expected{"show", "place 0,0 1024x768"};
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (const char* step : {"messages", "black", "messages", "wait 200", "messages", "white",
                             "messages", "wait 200"}) {
      expected.push_back(step);
    }
  }
  // After the last wait, a message pass comes on each side of the hide.
  for (const char* step : {"messages", "hide", "messages"}) expected.push_back(step);
  EXPECT_EQ(steps.log, expected);
}

// Looks at the real flash window whenever the flash waits, on a fake clock.
class WindowWatch : public FlashPacing {
 public:
  // Keeps a reference to the window, so the window must outlive the watch.
  explicit WindowWatch(const TfrmFlash& window) : window_(window) {}
  void processMessages() override {
    ++passes;
    QCoreApplication::processEvents();
  }
  // Advances the fake clock, then records the window as it looked during that wait, which is the
  // state the user saw for those 200 ms.
  void wait(int milliseconds) override {
    clockMs += milliseconds;
    Sight sight;
    sight.atMs = clockMs;
    sight.colour = window_.background();
    sight.visible = window_.isVisible();
    sight.geometry = window_.geometry();
    sights.push_back(sight);
  }

  struct Sight {
    int atMs = 0;
    uint32_t colour = 0;
    bool visible = false;
    QRect geometry;
  };
  std::vector<Sight> sights;
  int clockMs = 0;
  int passes = 0;

 private:
  const TfrmFlash& window_;
};

TEST(FlashWindow, IsABorderlessBlackWindowAboveTheOthersCreatedHidden) {
  TfrmFlash window;
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Flash");
  EXPECT_EQ(window.background(), kFlashBlack);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.layout(), nullptr);
  EXPECT_TRUE(window.children().isEmpty());
}

TEST(FlashWindow, CoversTheScreenBlackThenWhiteFor200MsEachAndHidesAfterwards) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_GT(screen.width(), 0);
  TfrmFlash window;
  // Starting away from the origin proves that the flash moves and resizes the window itself.
  window.setGeometry(40, 50, 100, 80);  // anywhere before the flash
  WindowWatch watch(window);
  runScreenFlash(window, watch);

  ASSERT_EQ(watch.sights.size(), 6u);
  for (size_t i = 0; i < watch.sights.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& sight = watch.sights[i];
    // Sight i ends at 200 * (i + 1) ms: 200, 400 and so on up to 1200, with black at even indices
    // and white at odd ones.
    EXPECT_EQ(sight.atMs, 200 * static_cast<int>(i + 1));
    EXPECT_EQ(sight.colour, i % 2 == 0 ? kFlashBlack : kFlashWhite);
    EXPECT_TRUE(sight.visible);
    EXPECT_EQ(sight.geometry, QRect(QPoint(0, 0), screen));
  }
  EXPECT_EQ(watch.clockMs, 1200);
  // Four passes per cycle times three cycles makes 12, plus the two around the hide, 14 in all.
  EXPECT_EQ(watch.passes, 14);
  EXPECT_FALSE(window.isVisible());
}

TEST(FlashWindow, FlashesAgainAfterAFlash) {
  TfrmFlash window;
  WindowWatch watch(window);
  runScreenFlash(window, watch);
  runScreenFlash(window, watch);
  ASSERT_EQ(watch.sights.size(), 12u);
  // Sight 6 is the first of the second flash: the hidden window is shown again and starts black.
  EXPECT_EQ(watch.sights[6].colour, kFlashBlack);
  EXPECT_TRUE(watch.sights[6].visible);
  EXPECT_FALSE(window.isVisible());
}

TEST(EventLoopPacing, WaitsAtLeastTheTimeAndHandlesEventsMeanwhile) {
  EventLoopPacing pacing;
  bool fired = false;
  // The 50 ms timer can fire only if the 200 ms wait handles events while it waits.
  QTimer::singleShot(50, [&fired] { fired = true; });
  const auto start = std::chrono::steady_clock::now();
  pacing.wait(200);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_TRUE(fired);
}

TEST(EventLoopPacing, HandlesThePendingMessages) {
  EventLoopPacing pacing;
  bool ran = false;
  // A queued invocation runs only when events are handled, so ran stays false until
  // processMessages.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  pacing.processMessages();
  EXPECT_TRUE(ran);
}

TEST(ToolsOptions, EachClickInvertsOnlyItsOwnMark) {
  MemoryControls controls;  // both options checked in the initial layout
  // Unchecking an unrelated option checks that neither click touches it.
  controls.setMenuChecked(MenuOption::ShowFrequencySlider, false);

  FlashScreenWhenFinishedClick(controls);
  EXPECT_FALSE(controls.menuChecked(MenuOption::FlashScreenWhenFinished));
  EXPECT_TRUE(controls.menuChecked(MenuOption::DisableScreensaver));
  FlashScreenWhenFinishedClick(controls);
  EXPECT_TRUE(controls.menuChecked(MenuOption::FlashScreenWhenFinished));

  DisableScreensaverClick(controls);
  EXPECT_FALSE(controls.menuChecked(MenuOption::DisableScreensaver));
  EXPECT_TRUE(controls.menuChecked(MenuOption::FlashScreenWhenFinished));
  DisableScreensaverClick(controls);
  EXPECT_TRUE(controls.menuChecked(MenuOption::DisableScreensaver));

  EXPECT_FALSE(controls.menuChecked(MenuOption::ShowFrequencySlider));
  // Toggling the flash option does not trigger a flash.
  EXPECT_EQ(controls.flashes(), 0);
}

}  // namespace
}  // namespace quor
