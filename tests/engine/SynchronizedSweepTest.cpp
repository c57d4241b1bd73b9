// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "ExponentialSweep.h"
#include "SampleSynthesis.h"

namespace quor::testing {
namespace {

// A window set for a synchronized sweep from 20 Hz to 20 kHz in 10 s at 48000 samples per
// second, as a user sets it: bandwidth, page, fields and the Synchronized box.
class SynchronizedSweep : public EngineTest {
 protected:
  SynchronizedSweep() {
    controls.userSelect(Control::FSList, 3);  // 24000 Hz: 48000 samples per second
    controls.setActivePage(SignalPage::Sweep);
    enter(Control::fInit, "20");
    enter(Control::fFinal, "20000");
    enter(Control::Duration, "10");
    controls.userClick(Control::Synchronized);
    engine.parameters.fEditExit();
  }

  // The 16-bit samples of the whole period, through the fill the program runs.
  std::vector<int16_t> period(int32_t bits = 16) {
    std::vector<int16_t> samples(static_cast<size_t>(v.SamplesPerPeriod));
    FillInputs in;
    in.sweep = true;
    in.bitsPerSample = bits;
    FillBuffer(v, in, reinterpret_cast<uint8_t*>(samples.data()),
               static_cast<int32_t>(samples.size() * 2));
    return samples;
  }
};

TEST_F(SynchronizedSweep, RateIsWholeCyclesOfTheInitialFrequencyAndThePeriodFollowsIt) {
  EXPECT_TRUE(controls.checked(Control::Logarithmic));
  ASSERT_TRUE(v.Synchronized.On);
  // 20 x 10 / ln 1000 = 28.95 cycles, rounded to 29: L = 1.45 s = 69600 samples, and the
  // sweep takes L ln 1000 = 480779.77 samples instead of 480000.
  EXPECT_EQ(v.Synchronized.Cycles, 29);
  EXPECT_EQ(v.Synchronized.Rate, 69600.0L);
  EXPECT_EQ(v.SamplesPerPeriod, 480780);
  EXPECT_NEAR(static_cast<double>(harmonicLead(v.Synchronized, 2)), 48243.04, 0.01);
}

TEST_F(SynchronizedSweep, SamplesAreTheFormulasFromFirstToLast) {
  const std::vector<int16_t> s = period();
  // round(32767 sin(2 pi 29 (exp(n / 69600) - 1))), worked out to 50 digits elsewhere.
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 86);
  EXPECT_EQ(s[2], 172);
  EXPECT_EQ(s[1000], 15844);
  EXPECT_EQ(s[240000], -12499);
  EXPECT_EQ(s[480779], -29670);
}

TEST_F(SynchronizedSweep, FadesAreHalfHannAtBothEnds) {
  v.Synchronized.FadeInMs = 10;  // 480 samples
  v.Synchronized.FadeOutMs = 10;
  const std::vector<int16_t> s = period();
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[240], 9644);    // half way into the fade: 0.5 (1 - cos(pi / 2)) of 19288.7
  EXPECT_EQ(s[1000], 15844);  // past the fade the sweep is untouched
  EXPECT_EQ(s[480779], 0);    // the last sample is the fade-out's 0
}

TEST_F(SynchronizedSweep, LoopStartsEveryPeriodAtPhaseZero) {
  controls.setChecked(Control::chkLoop, true);
  std::vector<int16_t> twice(2 * static_cast<size_t>(v.SamplesPerPeriod));
  FillInputs in;
  in.sweep = true;
  in.loop = true;
  EXPECT_TRUE(FillBuffer(v, in, reinterpret_cast<uint8_t*>(twice.data()),
                         static_cast<int32_t>(twice.size() * 2)));
  const size_t n = twice.size() / 2;
  EXPECT_EQ(twice[n], 0);
  EXPECT_EQ(twice[n + 1000], 15844);
}

TEST_F(SynchronizedSweep, UncheckingLogarithmicLeavesAPlainLinearSweep) {
  controls.userClick(Control::Logarithmic);
  EXPECT_FALSE(controls.checked(Control::Synchronized));
  engine.parameters.fEditExit();
  EXPECT_FALSE(v.Synchronized.On);
  EXPECT_EQ(v.SamplesPerPeriod, 480000);
  EXPECT_NE(v.SweepStep, 0.0f);
}

TEST_F(SynchronizedSweep, AFallingSweepIsRefusedWithTheReason) {
  enter(Control::fFinal, "10");
  EXPECT_EQ(engine.parameters.frequencyProblem(),
            "A synchronized sweep rises: choose a final frequency above the initial one");
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.starts, 0);
}

TEST_F(SynchronizedSweep, SweepConvolvedWithItsInverseHasAUnitPeakAtTheSweepsEnd) {
  controls.userSelect(Control::FSList, 0);  // 11025 samples per second keeps this small
  enter(Control::fInit, "200");
  enter(Control::fFinal, "2000");
  enter(Control::Duration, "1");
  engine.parameters.fEditExit();
  const std::vector<double> x = synchronizedSweepSamples(v, 0);
  const std::vector<double> inverse = synchronizedInverse(x, v.Synchronized.Rate);
  const auto lag = [&](size_t k) {
    long double sum = 0;
    for (size_t n = 0; n <= k && n < x.size(); ++n)
      if (k - n < inverse.size()) sum += static_cast<long double>(x[n]) * inverse[k - n];
    return static_cast<double>(sum);
  };
  const size_t end = x.size() - 1;
  EXPECT_NEAR(lag(end), 1.0, 1e-12);
  for (size_t k : {end - 200, end - 20, end - 2, end + 2, end + 20, end + 200})
    EXPECT_LT(std::fabs(lag(k)), 0.9) << k;
}

}  // namespace
}  // namespace quor::testing
