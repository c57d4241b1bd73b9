// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"
#include "ToneError.h"

namespace quor::testing {
namespace {

using Bandwidth = EngineTest;

// There are seven bandwidth entries, and each one gives a sample rate of twice the bandwidth.
TEST_F(Bandwidth, SampleRateIsTwiceTheBandwidth) {
  // The wider bandwidths come after the entries of old, whose kept indexes keep their meaning.
  const int32_t rates[] = {11025, 22050, 44100, 48000, 96000, 88200, 192000};
  for (int i = 0; i < 7; ++i) {
    controls.userSelect(Control::FSList, i);
    EXPECT_EQ(v.SampleRate, rates[i]) << i;
  }
}

// Each maximum is 1000 × log10(bandwidth / 2), and its text is the bandwidth. For example, 11025
// Hz gives log10(5512.5) ≈ 3.7413, so 3741.
TEST_F(Bandwidth, UpdatesTheSliderRangeWhenTheSliderExists) {
  controls.createSlider();
  const int maxima[] = {3440, 3741, 4042, 4079, 4380, 4343, 4681};
  const char* texts[] = {"5512", "11025", "22050", "24000", "48000", "44100", "96000"};
  for (int i = 0; i < 7; ++i) {
    controls.userSelect(Control::FSList, i);
    EXPECT_EQ(controls.sliderMaximum(), maxima[i]) << i;
    EXPECT_EQ(controls.sliderMaximumText(), texts[i]) << i;
  }
}

// A final frequency of 10000 is clamped to 5512, the integer half of 11025. That is below 5512.5,
// so it is applied. 1000 Hz is below the limit and stays.
TEST_F(Bandwidth, ClampsFrequenciesToTheIntegerHalfOfTheRate) {
  controls.userSelect(Control::FSList, 0);  // "5512.5": 11025 samples/s
  EXPECT_EQ(controls.text(Control::fFinal), "5512");
  EXPECT_EQ(controls.text(Control::fEdit), "1000");
  controls.setActivePage(SignalPage::Sweep);
  engine.parameters.fEditExit();
  EXPECT_EQ(v.NormFinalFreq, static_cast<float>(5512.0L / 11025));  // 5512 is valid here
}

// At 22050 samples/s, the text 40000 is clamped to 11025, which is not strictly below 11025. The
// rate changes, but the apply keeps the earlier normalised frequency.
TEST_F(Bandwidth, ClampTargetIsRejectedAtOtherRatesAndTheOldFrequenciesStay) {
  controls.userSelect(Control::FSList, 4);  // 96000
  controls.setText(Control::fEdit, "40000");
  engine.parameters.fEditExit();
  const float before = v.NormInitFreq;
  controls.userSelect(Control::FSList, 1);  // 22050: "40000" becomes "11025", which is invalid
  EXPECT_EQ(controls.text(Control::fEdit), "11025");
  EXPECT_EQ(v.SampleRate, 22050);
  EXPECT_EQ(v.NormInitFreq, before);
}

// The empty text fails conversion after the rate and the slider range have already changed, so the
// final frequency's text is never clamped.
TEST_F(Bandwidth, ConversionErrorLeavesTheTextsUnclamped) {
  controls.createSlider();
  controls.setText(Control::fEdit, "");  // empty is allowed while typing
  controls.setText(Control::fFinal, "20000");
  controls.setItemIndex(Control::FSList, 0);
  try {
    engine.parameters.FSListChange();
    FAIL() << "no error raised";
  } catch (const ToneError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_EQ(v.SampleRate, 11025);
  EXPECT_EQ(controls.sliderMaximum(), 3440);
  EXPECT_EQ(controls.text(Control::fFinal), "20000");
}

// The four resolution items give 8, 16, 24 and 32 bits.
TEST_F(Bandwidth, ResolutionSetsBitsPerSample) {
  controls.userSelect(Control::cboSoundQuality, 0);
  EXPECT_EQ(output.bits, 8);
  controls.userSelect(Control::cboSoundQuality, 1);
  EXPECT_EQ(output.bits, 16);
  controls.userSelect(Control::cboSoundQuality, 2);
  EXPECT_EQ(output.bits, 24);
  controls.userSelect(Control::cboSoundQuality, 3);
  EXPECT_EQ(output.bits, 32);
}

}  // namespace
}  // namespace quor::testing
