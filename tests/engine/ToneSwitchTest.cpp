// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>
#include <vector>

#include "EngineFixture.h"

namespace quor::testing {
namespace {

using ToneSwitchTest = EngineTest;

TEST_F(ToneSwitchTest, StartConfiguresTheOutputAndLocksItsSettings) {
  v.Phase = 2.0;
  v.SampleCounter = 99;
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.starts, 1);
  EXPECT_EQ(output.pendingStopsFinished, 1);
  EXPECT_FALSE(output.stereo);
  EXPECT_EQ(output.frameRate, 22050);
  EXPECT_EQ(output.numBuffers, 4);
  EXPECT_EQ(output.bufferSize, 16384);
  for (Control c : {Control::FSList, Control::Buffers, Control::BufferSizeEdit, Control::WaveDevice,
                    Control::cboSoundQuality}) {
    EXPECT_FALSE(controls.enabled(c));
  }
  // The ring was filled from phase 0 and counter 0.
  EXPECT_EQ(output.ring[0][0] | (output.ring[0][1] << 8), 9211);
  EXPECT_EQ(v.SampleCounter, 4 * 8192);
  // LED and busy flag follow the start notification, not the start.
  EXPECT_EQ(controls.led(), LedColour::Red);
  EXPECT_FALSE(v.ToneBusy);
  engine.toneSwitch.AudioOut1Start();
  EXPECT_EQ(controls.led(), LedColour::Lime);
  EXPECT_TRUE(v.ToneBusy);
}

TEST_F(ToneSwitchTest, SecondClickStopsAtOnceAndItsStopDoesNotFlash) {
  controls.setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  engine.toneSwitch.OnButtonClick();
  engine.toneSwitch.AudioOut1Start();
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.stops, 1);
  EXPECT_EQ(output.starts, 1);
  engine.toneSwitch.AudioOut1Stop();
  EXPECT_EQ(controls.flashes(), 0);
  EXPECT_TRUE(controls.menuChecked(MenuOption::FlashScreenWhenFinished));
  EXPECT_EQ(controls.led(), LedColour::Red);
  EXPECT_FALSE(v.ToneBusy);
  EXPECT_TRUE(controls.enabled(Control::FSList));

  // The suppression holds for that one stop only.
  engine.toneSwitch.OnButtonClick();
  engine.toneSwitch.AudioOut1Start();
  engine.toneSwitch.AudioOut1Stop();  // the tone ended by itself
  EXPECT_EQ(controls.flashes(), 1);
}

TEST_F(ToneSwitchTest, StopByAnotherCallerFlashesWhenTheOptionIsChecked) {
  engine.toneSwitch.OnButtonClick();
  engine.toneSwitch.stopsignal();
  engine.toneSwitch.AudioOut1Stop();
  EXPECT_EQ(controls.flashes(), 0);  // option unchecked after a first start
  controls.setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  engine.toneSwitch.OnButtonClick();
  engine.toneSwitch.stopsignal();
  engine.toneSwitch.AudioOut1Stop();
  EXPECT_EQ(controls.flashes(), 1);
}

TEST_F(ToneSwitchTest, ToneShorterThanOneBufferCannotStart) {
  controls.userSelect(Control::cboSoundQuality, 0);   // 8 bit
  controls.setItemIndex(Control::BufferSizeEdit, 3);  // 32768 samples per buffer
  controls.setChecked(Control::chkLoop, false);
  enter(Control::Duration, "1");
  engine.toneSwitch.OnButtonClick();
  ASSERT_EQ(controls.messages().size(), 1u);
  EXPECT_EQ(
      controls.messages()[0],
      "The tone cannot start: its period ends within the first buffer. Choose a longer period "
      "or a smaller buffer size.");
  EXPECT_EQ(output.stops, 1);
  EXPECT_EQ(controls.scriptDialogHides(), 1);
  EXPECT_FALSE(v.ToneBusy);
  EXPECT_TRUE(controls.enabled(Control::cboSoundQuality));
  EXPECT_EQ(controls.led(), LedColour::Red);

  enter(Control::Duration, "2");
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(controls.messages().size(), 1u);
  EXPECT_TRUE(output.isActive);
}

TEST_F(ToneSwitchTest, PeriodWithoutSecondsCannotStartAndSaysWhy) {
  for (const char* period : {"0", "-1"}) {
    const size_t before = controls.messages().size();
    enter(Control::Duration, period);
    engine.toneSwitch.OnButtonClick();
    ASSERT_EQ(controls.messages().size(), before + 1) << period;
    EXPECT_EQ(controls.messages().back(),
              "The tone cannot start: the period must be at least 1 second.");
    EXPECT_FALSE(output.isActive);
    EXPECT_TRUE(controls.enabled(Control::FSList));
  }
}

TEST_F(ToneSwitchTest, RefusedDeviceReportsItsText) {
  output.refuseOpen = true;
  engine.toneSwitch.OnButtonClick();
  ASSERT_EQ(controls.messages().size(), 1u);
  EXPECT_EQ(controls.messages()[0],
            "Soundcard Error! The system message returned by the sound system was: \r"
            "The device is not available");
}

// Playing the last good tone would play a frequency that no field shows: the start says what
// is wrong and how to mend it instead, and a script run ends there as at any failed start.
TEST_F(ToneSwitchTest, AnInvalidFrequencyIsSaidAndNothingPlays) {
  const struct {
    Control field;
    const char* text;
    const char* said;
  } cases[] = {
      {Control::fEdit, "30000",
       "30000 Hz is not below the bandwidth, 11025 Hz: choose a higher bandwidth"},
      {Control::fEdit, "48000",
       "48000 Hz is not below the bandwidth, 11025 Hz: choose a higher bandwidth"},
      {Control::fEdit, "96000",
       "96000 Hz is not below the bandwidth, 11025 Hz: choose a lower frequency"},
      {Control::fInit, "0", "Initial Frequency: 0 Hz is not above 0 Hz: choose a higher frequency"},
      {Control::fFinal, "11025,0",
       "Final Frequency: 11025,0 Hz is not below the bandwidth, 11025 Hz: choose a higher "
       "bandwidth"},
  };
  for (const auto& c : cases) {
    const std::string before = controls.text(c.field);
    controls.setText(c.field, c.text);
    engine.toneSwitch.OnButtonClick();
    EXPECT_EQ(output.starts, 0) << c.text;
    ASSERT_FALSE(controls.messages().empty()) << c.text;
    EXPECT_EQ(controls.messages().back(), c.said);
    EXPECT_TRUE(controls.enabled(Control::FSList)) << c.text;
    controls.setText(c.field, before);
  }
  EXPECT_EQ(controls.messages().size(), std::size(cases));
  EXPECT_EQ(controls.scriptDialogHides(), static_cast<int>(std::size(cases)));
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.ring[0][0] | (output.ring[0][1] << 8), 9211);  // 1000 Hz, phase 0
}

TEST_F(ToneSwitchTest, BufferListWithoutSelectionEndsTheStartBeforeLocking) {
  controls.setItemIndex(Control::Buffers, -1);
  EXPECT_THROW(engine.toneSwitch.OnButtonClick(), ToneError);
  EXPECT_EQ(output.starts, 0);
  EXPECT_TRUE(controls.enabled(Control::Buffers));
}

}  // namespace
}  // namespace quor::testing

namespace quor::testing {
namespace {

int16_t sampleAt(const std::vector<uint8_t>& buffer, size_t frame) {
  return static_cast<int16_t>(buffer[2 * frame] | (buffer[2 * frame + 1] << 8));
}

// Sign changes of a mono 16-bit buffer: twice the cycles it holds.
int crossingsOf(const std::vector<uint8_t>& buffer) {
  int crossings = 0;
  for (size_t f = 1; f < buffer.size() / 2; ++f)
    crossings += (sampleAt(buffer, f - 1) < 0) != (sampleAt(buffer, f) < 0);
  return crossings;
}

// A retune goes on from the frame the device takes next with the new increment: the phase
// there is the old tone's, each sample after it one step of the new frequency further on.
TEST_F(ToneSwitchTest, ARetuneRefillsTheRingFromTheFrameTheDeviceTakesNextWithoutAPhaseJump) {
  engine.toneSwitch.OnButtonClick();
  const std::vector<uint8_t> before = output.ring[0];  // frames 0 to 8191 at 1000 Hz
  const double oldIncrement = v.PhaseIncrement;
  output.played = 3000;
  controls.setText(Control::fEdit, "440");
  engine.toneSwitch.retune();
  EXPECT_EQ(output.requeues, 1);
  EXPECT_TRUE(output.isActive);
  const double newIncrement = v.PhaseIncrement;
  EXPECT_EQ(v.NormInitFreq, 440.0f / 22050);

  // The phase of sample 2999 as the samples are defined: each adds the increment first.
  const auto advance = [](double phase, double increment) {
    long double next = static_cast<long double>(phase) + increment;
    if (next > kTwoPi) next -= kTwoPi;
    return static_cast<double>(next);
  };
  const auto sampleOf = [](double phase) {
    return static_cast<int>(std::nearbyint(32767.0L * sinl(static_cast<long double>(phase))));
  };
  double phase = 0;
  for (int n = 0; n < 3000; ++n) phase = advance(phase, oldIncrement);
  ASSERT_EQ(sampleAt(before, 2999), sampleOf(phase));
  const std::vector<uint8_t>& after = output.ring[0];
  for (size_t k = 0; k < 64; ++k) {
    phase = advance(phase, newIncrement);
    ASSERT_NEAR(sampleAt(after, k), sampleOf(phase), 1) << "frame " << 3000 + k;
  }
  // 8192 frames of 440 Hz hold 163.5 cycles, of 1000 Hz 371.5.
  EXPECT_NEAR(crossingsOf(after), 2 * 163.5, 2);
  EXPECT_NEAR(crossingsOf(before), 2 * 371.5, 2);
}

TEST_F(ToneSwitchTest, ARetuneWithoutATonePlayingOnlyApplies) {
  controls.setText(Control::fEdit, "440");
  engine.toneSwitch.retune();
  EXPECT_EQ(output.requeues, 0);
  EXPECT_EQ(v.NormInitFreq, 440.0f / 22050);
  // A device that cannot say where it is hears the change after its queue.
  engine.toneSwitch.OnButtonClick();
  controls.setText(Control::fEdit, "880");
  engine.toneSwitch.retune();
  EXPECT_EQ(output.requeues, 0);
  EXPECT_EQ(v.NormInitFreq, 880.0f / 22050);
}

}  // namespace
}  // namespace quor::testing
