// SPDX-License-Identifier: GPL-3.0-or-later
// The window on PortAudio into the test sound server: the frequency slider's retune, as the
// listener hears it in the sink's monitor.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "CaptureAnalysis.h"
#include "DeviceList.h"
#include "LedFrame.h"
#include "PortAudioWaveOut.h"
#include "SoundServer.h"
#include "TfrmFrequencySlider.h"
#include "ToneOutputAdapter.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

TEST(WindowRetune, ASliderStepWithRetuneOnIsHeardWithoutAPhaseJump) {
  if (const std::string missing = soundServerMissingReason(); !missing.empty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  audio::PortAudioWaveOut platform;
  audio::ToneOutputAdapter output(platform);
  RecordingPresenter presenter;
  std::unique_ptr<TfrmGenerator> window =
      createProgramWindows(servicesOn(platform, output, presenter));
  output.connectSwitch(window->engine().toneSwitch);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The smallest ring, as a user who retunes by ear would choose it.
  window->setItemIndex(Control::Buffers, 0);
  window->setItemIndex(Control::BufferSizeEdit, 0);
  window->setText(Control::fEdit, "1000");

  // The slider, its lower end at 500 Hz, and Retune while playing ticked with the mouse.
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  TfrmFrequencySlider& slider = *window->frmFrequencySlider();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&slider));
  QCheckBox* retune = slider.findChild<QCheckBox*>("RetuneCheck");
  ASSERT_NE(retune, nullptr);
  EXPECT_FALSE(retune->isChecked());
  QTest::mouseClick(retune, Qt::LeftButton, {}, QPoint(8, retune->height() / 2));
  EXPECT_TRUE(retune->isChecked());
  slider.minFreqEdit()->setFocus(Qt::MouseFocusReason);
  slider.minFreqEdit()->selectAll();
  QTest::keyClicks(slider.minFreqEdit(), "500");
  QTest::keyClick(slider.minFreqEdit(), Qt::Key_Return);
  EXPECT_EQ(window->text(Control::fEdit), "1000");

  QTemporaryDir folder;
  const std::string path = folder.filePath("capture.wav").toStdString();
  const auto led = [&] { return window->findChild<LedFrame*>("LED")->colour(); };
  {
    MonitorCapture capture(path, QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(capture.started()) << "parec did not start";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return led() == QColor(0, 255, 0); }, 5000));
    QTest::qWait(800);
    slider.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&slider));
    QTest::keyClick(slider.freqSlider(), Qt::Key_Home);  // down to 500 Hz
    EXPECT_EQ(window->text(Control::fEdit), "500");
    QTest::qWait(800);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F5);
    QTest::qWait(300);  // the sink hands its last block to the monitor
  }
  EXPECT_TRUE(presenter.messages.empty()) << presenter.messages.front();

  const auto recording = readRecording(path);
  ASSERT_TRUE(recording.has_value()) << "no capture";
  const auto span = findTone(*recording);
  ASSERT_TRUE(span.has_value()) << "nothing was heard";
  const size_t tenth = static_cast<size_t>(recording->rate) / 10;
  const size_t third = static_cast<size_t>(recording->rate) * 3 / 10;
  ASSERT_GT(span->last - span->first, 10 * tenth);
  // 1000 Hz before the step, 500 Hz after it: heard before the tone's end, not at the next apply.
  EXPECT_NEAR(zeroCrossingFrequency(*recording, span->first + tenth, span->first + third), 1000,
              10);
  EXPECT_NEAR(zeroCrossingFrequency(*recording, span->last - third, span->last - tenth), 500, 5);
  // No click between: the wave moves no more from one sample to the next than a full-scale
  // 1000 Hz sine does, 2 pi 1000 / rate, with a margin for the server's resampling.
  const double steepest = 2 * M_PI * 1000 / recording->rate * 1.5;
  double largest = 0;
  for (size_t i = span->first + tenth; i + 1 < span->last - tenth; ++i)
    largest = std::max(largest, std::abs(recording->samples[i + 1] - recording->samples[i]));
  EXPECT_LT(largest, steepest);
}

}  // namespace
}  // namespace quor::testing
