// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>

#include "LedFrame.h"
#include "PrivateSessionBus.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// These are the object names of the five output-setting lists that a playing tone must lock.
const char* const kOutputLists[] = {"FSList", "Buffers", "BufferSizeEdit", "WaveDevice",
                                    "cboSoundQuality"};

class ToneSwitchWindowTest : public WindowTest {
 protected:
  ToneSwitchWindowTest() { showWindow(); }

  // Each mismatch is reported by name through EXPECT, and the result also says whether all five
  // matched.
  bool listsEnabled(bool expected) const {
    bool all = true;
    for (const char* name : kOutputLists) {
      const bool enabled = child<QComboBox>(name)->isEnabled();
      EXPECT_EQ(enabled, expected) << name;
      all = all && enabled == expected;
    }
    return all;
  }
  LedFrame* led() const { return child<LedFrame>("LED"); }
  // The tests call this switch's AudioOut1Start and AudioOut1Stop directly to deliver the device's
  // start and stop notifications.
  ToneSwitch& toneSwitch() { return window->engine().toneSwitch; }
};

TEST_F(ToneSwitchWindowTest, TheLedFramesOnOffWithAFourPixelMargin) {
  // The LED stands at 530,28, is 83 by 32 pixels, and is red while no tone is playing.
  EXPECT_EQ(led()->geometry(), QRect(530, 28, 83, 32));
  EXPECT_EQ(led()->colour(), QColor(255, 0, 0));
}

TEST_F(ToneSwitchWindowTest, StartLocksTheListsAndTheStartNotificationLightsTheLed) {
  QTest::mouseClick(child<QPushButton>("OnButton"), Qt::LeftButton);
  ASSERT_TRUE(output.active());
  listsEnabled(false);
  EXPECT_EQ(window->led(), LedColour::Red);  // until the device reports that it has opened
  // It is only this start notification, and not the click, that turns the LED green and sets
  // ToneBusy.
  toneSwitch().AudioOut1Start();
  EXPECT_EQ(led()->colour(), QColor(0, 255, 0));
  EXPECT_TRUE(window->engine().values.ToneBusy);

  QTest::mouseClick(child<QPushButton>("OnButton"), Qt::LeftButton);
  EXPECT_FALSE(output.active());
  listsEnabled(false);  // until the stop notification
  toneSwitch().AudioOut1Stop();
  listsEnabled(true);
  EXPECT_EQ(led()->colour(), QColor(255, 0, 0));
  EXPECT_FALSE(window->engine().values.ToneBusy);
}

TEST_F(ToneSwitchWindowTest, AFailedStartShowsTheMessageAndLeavesTheWindowIdle) {
  // refuseOpen makes the fake output fail to open. The failure goes to messages, not errors, and
  // the lists stay unlocked.
  output.refuseOpen = true;
  QTest::mouseClick(child<QPushButton>("OnButton"), Qt::LeftButton);
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0],
            "Soundcard Error! The system message returned by the sound system was: \r"
            "The device is not available");
  EXPECT_TRUE(presenter.errors.empty());
  listsEnabled(true);
  EXPECT_EQ(window->led(), LedColour::Red);
}

TEST_F(ToneSwitchWindowTest, AToneTooShortForOneBufferCannotStart) {
  // Quality 0 with a 32768-byte buffer and a one-second tone that does not loop makes the tone end
  // inside the first buffer.
  window->setItemIndex(Control::cboSoundQuality, 0);
  window->engine().parameters.cboSoundQualityChange();
  window->setItemIndex(Control::BufferSizeEdit, 3);  // 32768 bytes
  window->setChecked(Control::chkLoop, false);
  window->setText(Control::Duration, "1");
  QTest::keyClick(window.get(), Qt::Key_F5);
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0],
            "The tone cannot start: its period ends within the first buffer. Choose a longer "
            "period or a smaller buffer size.");
  listsEnabled(true);
}

// The field shows the frequency that plays, or the window says why nothing plays.
TEST_F(ToneSwitchWindowTest, AFrequencyAboveTheBandwidthIsSaidAndNeverPlayed) {
  // The bandwidth of 11025 Hz is the figure the message quotes, and 15000 Hz is above it.
  ASSERT_EQ(window->text(Control::FSList), "11025");
  const char* const kSaid =
      "15000 Hz is not below the bandwidth, 11025 Hz: choose a higher bandwidth";
  QLineEdit* frequency = field("fEdit");
  const auto typeFrequency = [frequency](const char* text) {
    // The field gets focus and its text is selected, so the typed keys replace the old text.
    frequency->setFocus();
    frequency->selectAll();
    QTest::keyClicks(frequency, text);
  };
  typeFrequency("15000");
  QTest::keyClick(frequency, Qt::Key_F5);
  EXPECT_EQ(output.starts, 0);
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0], kSaid);
  listsEnabled(true);

  // While a tone plays, leaving such a field stops the tone, and says why.
  typeFrequency("440");
  QTest::keyClick(frequency, Qt::Key_F5);
  ASSERT_TRUE(output.active());
  typeFrequency("15000");
  // Tab leaves the field, and with a tone playing that stops it and shows the same message.
  QTest::keyClick(frequency, Qt::Key_Tab);
  EXPECT_FALSE(output.active());
  ASSERT_EQ(presenter.messages.size(), 2u);
  EXPECT_EQ(presenter.messages[1], kSaid);
}

// The screensaver may start again as soon as the tone has ended, not 1.2 s later once the
// screen has flashed.
TEST_F(ToneSwitchWindowTest, TheScreensaverIsReleasedWhenTheToneEndsBeforeTheFlash) {
  PrivateSessionBus bus;
  // The test is skipped where no private session bus can be started.
  if (!bus.started()) GTEST_SKIP() << bus.failure().toStdString();
  FakeScreensaverService service(bus, "/org/freedesktop/ScreenSaver");
  ASSERT_TRUE(service.registered());
  window.reset();
  GeneratorServices built = services();
  // Only the screensaver connection differs from the fixture's services, so the window talks to
  // the fake service on the private bus.
  built.screensaverBus = bus.connect("generator");
  window = createProgramWindows(built);
  showWindow();
  window->setMenuChecked(MenuOption::DisableScreensaver, true);
  window->setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  bool inhibitedDuringFlash = true;
  // This records whether the screensaver is still inhibited at the moment the flash runs.
  window->onFlashScreen = [&] { inhibitedDuringFlash = window->screensaver().inhibited(); };

  window->setChecked(Control::chkLoop, false);
  QTest::keyClick(window.get(), Qt::Key_F5);
  ASSERT_TRUE(output.active());
  toneSwitch().AudioOut1Start();
  window->AudioOutputStateChanged();
  // Inhibiting goes over the bus, so the test waits up to 5 s for it to happen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->screensaver().inhibited(); }, 5000));

  output.isActive = false;  // the last buffer has played: the device closes by itself
  toneSwitch().AudioOut1Stop();
  EXPECT_FALSE(inhibitedDuringFlash);
  // Releasing also goes over the bus; no held cookies left means the service holds no inhibition.
  EXPECT_TRUE(QTest::qWaitFor([&] { return service.heldCookies().empty(); }, 5000));
}

}  // namespace
}  // namespace quor::testing
