// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the real output component over the simulated device: the device list it
// reports, and start, failure and stop with the notifications the device queues.
#include <QLabel>

#include "DeviceList.h"
#include "FrequencyReadout.h"
#include "LedFrame.h"
#include "SimulatedWaveOut.h"
#include "ToneOutputAdapter.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

using audio::SimulatedWaveOut;

class SimulatedDeviceTest : public ::testing::Test {
 protected:
  void create(std::vector<std::string> devices) {
    platform.setDevices(std::move(devices));
    const audio::OutputDeviceList list = audio::outputDeviceList(platform);
    GeneratorServices services;
    services.output = &output;
    services.deviceItems = list.items;
    services.hideDeviceList = list.hidden;
    services.messages = &presenter;
    services.helpFolder = QUOR_HELP_SOURCE_DIR;
    window = createProgramWindows(services);
    output.connectSwitch(window->engine().toneSwitch);
    window->onFlashScreen = [this] { ++flashes; };
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void deliver() {
    platform.deliverPending();
    QCoreApplication::processEvents();
  }
  void pressF5() { QTest::keyClick(window.get(), Qt::Key_F5); }
  bool listsEnabled() const {
    bool all = true;
    for (const char* name :
         {"FSList", "Buffers", "BufferSizeEdit", "WaveDevice", "cboSoundQuality"}) {
      all = all && window->findChild<QComboBox*>(name)->isEnabled();
    }
    return all;
  }
  bool noneEnabled() const {
    for (const char* name :
         {"FSList", "Buffers", "BufferSizeEdit", "WaveDevice", "cboSoundQuality"}) {
      if (window->findChild<QComboBox*>(name)->isEnabled()) return false;
    }
    return true;
  }
  QColor led() const { return window->findChild<LedFrame*>("LED")->colour(); }
  // Plays until the output stops by itself; then the window is idle again.
  void playUntilTheOutputStops(uint32_t framesAtATime) {
    for (int i = 0; i < 20 && output.active(); ++i) {
      platform.advance(framesAtATime);
      deliver();
    }
    EXPECT_FALSE(output.active());
    EXPECT_EQ(led(), QColor(255, 0, 0));
    EXPECT_TRUE(listsEnabled());
  }

  SimulatedWaveOut platform;
  audio::ToneOutputAdapter output{platform};
  RecordingPresenter presenter;
  std::unique_ptr<TfrmGenerator> window;
  int flashes = 0;
};

QStringList itemsOf(const TfrmGenerator& window) {
  QStringList items;
  for (const std::string& item : window.items(Control::WaveDevice)) {
    items << QString::fromStdString(item);
  }
  return items;
}

TEST_F(SimulatedDeviceTest, NoDeviceLeavesOnlyTheDefaultEntryInView) {
  create({});
  EXPECT_EQ(itemsOf(*window), QStringList{"System default output"});
  EXPECT_TRUE(window->visible(Control::WaveDevice));
  EXPECT_TRUE(window->visible(Control::DeviceListCaption));
}

TEST_F(SimulatedDeviceTest, OneDeviceHidesTheChoice) {
  create({"Speakers"});
  EXPECT_EQ(itemsOf(*window), (QStringList{"System default output", "Speakers"}));
  EXPECT_FALSE(window->visible(Control::WaveDevice));
  EXPECT_FALSE(window->visible(Control::DeviceListCaption));
  EXPECT_EQ(output.waveDevice(), audio::kDefaultOutput);
}

TEST_F(SimulatedDeviceTest, TheThirdOfThreeItemsPlaysOnDeviceOne) {
  create({"Speakers", "Headphones"});
  EXPECT_EQ(itemsOf(*window), (QStringList{"System default output", "Speakers", "Headphones"}));
  auto* list = window->findChild<QComboBox*>("WaveDevice");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_End);
  pressF5();
  EXPECT_EQ(platform.lastOpenedDevice(), 1u);
  pressF5();
}

TEST_F(SimulatedDeviceTest, StartLightsTheLedWhenTheDeviceOpensAndStopPutsItOut) {
  create({"Speakers", "Headphones"});
  pressF5();
  EXPECT_TRUE(output.active());
  EXPECT_TRUE(noneEnabled());
  EXPECT_EQ(led(), QColor(255, 0, 0));  // the open notification has not arrived yet
  deliver();
  EXPECT_EQ(led(), QColor(0, 255, 0));
  EXPECT_TRUE(window->engine().values.ToneBusy);
  EXPECT_EQ(platform.lastFormat().sampleRate, 22050u);

  platform.advance(22050);
  deliver();
  EXPECT_TRUE(output.active());  // a looping tone plays on
  EXPECT_GT(platform.played().size(), 0u);

  pressF5();
  deliver();
  EXPECT_FALSE(output.active());
  EXPECT_TRUE(listsEnabled());
  EXPECT_EQ(led(), QColor(255, 0, 0));
  EXPECT_FALSE(window->engine().values.ToneBusy);
  EXPECT_EQ(flashes, 0);  // switched off by hand: no flash
}

TEST_F(SimulatedDeviceTest, AFailedOpenIsReportedAndLeavesTheWindowIdle) {
  create({"Speakers", "Headphones"});
  platform.refuseNextOpen(audio::DeviceError::InUse);
  pressF5();
  deliver();
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0].rfind("Soundcard Error! The system message returned by "
                                        "the sound system was: \r",
                                        0),
            0u);
  EXPECT_GT(presenter.messages[0].size(), 70u);  // the device layer's own text follows
  EXPECT_FALSE(output.active());
  EXPECT_TRUE(listsEnabled());
  EXPECT_EQ(led(), QColor(255, 0, 0));
}

TEST_F(SimulatedDeviceTest, ADeviceThatFailsWhilePlayingIsSaidAndTheNextStartPlays) {
  create({"Speakers", "Headphones"});
  pressF5();
  deliver();
  ASSERT_EQ(led(), QColor(0, 255, 0));
  platform.refuseWrite(0, audio::DeviceError::Unavailable);  // the next buffer handed over
  playUntilTheOutputStops(8192);
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0],
            "Soundcard Error! The system message returned by the sound system was: \r" +
                audio::standardErrorText(audio::DeviceError::Unavailable));

  pressF5();
  deliver();
  EXPECT_EQ(led(), QColor(0, 255, 0));
  pressF5();
  deliver();
  EXPECT_EQ(presenter.messages.size(), 1u);  // a stop by hand is no failure
}

TEST_F(SimulatedDeviceTest, AToneThatEndsByItselfFlashesWhenAsked) {
  create({"Speakers", "Headphones"});
  window->setChecked(Control::chkLoop, false);
  window->setText(Control::Duration, "2");
  window->setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  pressF5();
  deliver();
  ASSERT_EQ(led(), QColor(0, 255, 0));
  playUntilTheOutputStops(11025);
  EXPECT_EQ(flashes, 1);
}

// A device keeps its channel count while open: a choice between one and two channels while a
// tone plays switches it off and on again through the toggle, at once; among two channels the
// device plays on.
TEST_F(SimulatedDeviceTest, AChangeOfTheChannelCountWhileATonePlaysReopensTheDevice) {
  create({"Speakers"});
  window->setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  const auto mark = [this] { return window->findChild<QLabel*>("ChannelMark")->text(); };
  pressF5();
  deliver();
  ASSERT_EQ(platform.lastFormat().channels, 1u);
  ASSERT_EQ(mark(), "Mono");

  auto* channels = window->findChild<QComboBox*>("Channels");
  channels->setFocus();
  QTest::keyClick(channels, Qt::Key_Down);  // Left
  deliver();
  EXPECT_EQ(platform.openCount(), 2);
  EXPECT_EQ(platform.lastFormat().channels, 2u);
  EXPECT_TRUE(output.active());
  EXPECT_EQ(led(), QColor(0, 255, 0));
  EXPECT_TRUE(window->engine().values.ToneBusy);
  EXPECT_TRUE(noneEnabled());
  EXPECT_EQ(mark(), "L");
  EXPECT_EQ(flashes, 0);  // the tone did not end
  EXPECT_TRUE(presenter.messages.empty());
  platform.advance(2000);
  deliver();
  const std::vector<uint8_t>& played = platform.played();
  ASSERT_EQ(played.size(), 2000u * 4);
  bool leftSounds = false;
  bool rightSilent = true;
  for (size_t at = 0; at < played.size(); at += 4) {
    leftSounds = leftSounds || played[at] != 0 || played[at + 1] != 0;
    rightSilent = rightSilent && played[at + 2] == 0 && played[at + 3] == 0;
  }
  EXPECT_TRUE(leftSounds);
  EXPECT_TRUE(rightSilent);

  QTest::keyClick(channels, Qt::Key_Down);  // Right
  deliver();
  EXPECT_EQ(platform.openCount(), 2);
  EXPECT_EQ(mark(), "R");

  QTest::keyClick(channels, Qt::Key_Home);  // Mono
  deliver();
  EXPECT_EQ(platform.openCount(), 3);
  EXPECT_EQ(platform.lastFormat().channels, 1u);
  EXPECT_EQ(led(), QColor(0, 255, 0));
  EXPECT_EQ(mark(), "Mono");

  pressF5();
  deliver();
  EXPECT_FALSE(output.active());
  EXPECT_EQ(led(), QColor(255, 0, 0));
  EXPECT_TRUE(listsEnabled());
  EXPECT_EQ(flashes, 0);
}

// A logarithmic sweep of four octaves in four seconds passes A4 at two seconds: the readout
// shows what the device has played, in virtual time, not what the ring holds further on. It
// shows the sweep as it sounds: the single-precision factor of each sample runs it a little
// sharp, 3 cents by A4.
TEST_F(SimulatedDeviceTest, TheReadoutFollowsTheSweepAsTheDevicePlaysIt) {
  create({"Card A"});
  window->setActivePage(SignalPage::Sweep);
  window->setText(Control::fInit, "A2");  // 110 Hz
  window->setText(Control::fFinal, "1760");
  window->setText(Control::Duration, "4");
  window->setChecked(Control::Logarithmic, true);
  auto* readout = window->findChild<FrequencyReadout*>("FrequencyReadout");
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->text(), "");
  pressF5();
  deliver();
  const auto readAfter = [&](uint32_t frames) {
    for (uint32_t done = 0; done < frames; done += 2205) {
      platform.advance(std::min<uint32_t>(2205, frames - done));
      deliver();
    }
    // The readout's own timer, as the user sees it.
    QTest::qWait(FrequencyReadout::kIntervalMs * 2);
    return readout->text().toStdString();
  };
  EXPECT_EQ(readAfter(0), "110.0 Hz  A2 +0 ct");
  EXPECT_EQ(readAfter(22050), "220.2 Hz  A3 +1 ct");
  EXPECT_EQ(readAfter(22050 - 1103), "425.7 Hz  G#4 +43 ct");  // 50 ms before
  EXPECT_EQ(readAfter(1103), "440.7 Hz  A4 +3 ct");
  EXPECT_EQ(readAfter(22050), "882.1 Hz  A5 +4 ct");
  pressF5();
  deliver();
  EXPECT_EQ(readout->text(), "");
}

}  // namespace
}  // namespace quor::testing
