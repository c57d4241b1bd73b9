// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <vector>

#include "EngineFixture.h"

namespace quor::testing {
namespace {

// Tones set up through the window's controls and rendered through the output's fill event.
class Synthesis : public EngineTest {
 protected:
  // Every test begins from a freshly applied tone, as a press of the switch would give.
  void SetUp() override { start(); }

  // What the start does to the running state before the first fill.
  void start() {
    // The apply runs first so the increments and the period match the controls; then the counter
    // and phase reset as a start does. Tests call this again after changing controls so the new
    // settings hold from sample 0.
    engine.parameters.fEditExit();
    v.SampleCounter = 0;
    v.Phase = 0.0;
  }

  // Fills count 16-bit samples through the output's fill event. The event's answer, whether more
  // audio follows, goes to answer when asked for, and the size must come back unchanged.
  std::vector<int16_t> samples16(int count, bool* answer = nullptr) {
    std::vector<uint8_t> bytes(2 * count);
    int32_t size = static_cast<int32_t>(bytes.size());
    const bool more = engine.toneSwitch.AudioOut1FillBuffer(bytes.data(), size);
    if (answer != nullptr) *answer = more;
    EXPECT_EQ(size, 2 * count);
    std::vector<int16_t> out(count);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }

  std::vector<uint8_t> samples8(int count, bool* answer = nullptr) {
    // Item 0 of the quality list is selected before every fill, so each call renders one byte per
    // sample.
    controls.userSelect(Control::cboSoundQuality, 0);
    std::vector<uint8_t> bytes(count);
    int32_t size = count;
    const bool more = engine.toneSwitch.AudioOut1FillBuffer(bytes.data(), size);
    if (answer != nullptr) *answer = more;
    return bytes;
  }

  // Setting the index this way raises no change event, so these tests rely on the fill reading the
  // waveform list itself; -1 selects no waveform.
  void waveform(int index) { controls.setItemIndex(Control::WaveForm, index); }
};

TEST_F(Synthesis, FirstSamplesOfAThousandHertzAt22050) {
  // At 1000 Hz and 22050 samples per second the phase steps by 2π × 1000 / 22050 = 0.285 per
  // sample. The first sample is already 32767 × sin 0.285 = 9211, so a step comes before each
  // sample is computed.
  EXPECT_EQ(samples16(3), (std::vector<int16_t>{9211, 17679, 24722}));
  start();
  waveform(1);
  EXPECT_EQ(samples16(3), (std::vector<int16_t>{32767, 32767, 32767}));
  start();
  waveform(2);
  // The third waveform climbs linearly by 32767 × 4 × 1000 / 22050, about 5944, per sample.
  EXPECT_EQ(samples16(3), (std::vector<int16_t>{5944, 11888, 17832}));
}

TEST_F(Synthesis, SquareWaveIsFullScaleBothWays) {
  waveform(1);
  const auto s = samples16(22050);
  // Both halves reach ±32767; -32768 is never written.
  for (int16_t x : s) EXPECT_TRUE(x == 32767 || x == -32767) << x;
  EXPECT_EQ(s[11], -32767);  // half a cycle is 11.025 samples
}

TEST_F(Synthesis, PositiveOffsetShiftsIntoOneTo32767) {
  controls.setChecked(Control::chkPositiveOffset, true);
  waveform(1);
  const auto s = samples16(22);
  EXPECT_EQ(s[0], 32767);  // 32767 div 2 + 16384
  EXPECT_EQ(s[11], 1);     // -32767 div 2 + 16384
  waveform(-1);
  EXPECT_EQ(samples16(1)[0], 16384);  // 0

  controls.setText(Control::Amplitude, "10");  // square of +-1
  waveform(1);
  // start re-applies, so the new amplitude takes effect.
  start();
  for (int16_t x : samples16(22)) EXPECT_EQ(x, 16384);  // -1 div 2 and 1 div 2 are 0
}

TEST_F(Synthesis, EightBitMapping) {
  waveform(1);
  const auto s = samples8(22);
  // The byte is the 16-bit sample divided by 256, truncating toward zero, plus 128: 32767 gives
  // 127 + 128 = 255 and -32767 gives -127 + 128 = 1.
  EXPECT_EQ(s[0], 255);  // 32767
  EXPECT_EQ(s[11], 1);   // -32767

  // After the end of a non-looping tone the held sample is written as it is.
  controls.setChecked(Control::chkLoop, false);
  // A period of zero samples puts the fill straight past the end, where it writes the held
  // CurrentSample.
  v.SamplesPerPeriod = 0;
  // Truncating division maps every sample from -255 to 255 to 128, while -256 and 256 step to 127
  // and 129.
  const std::pair<int32_t, uint8_t> held[] = {{-256, 127}, {-255, 128}, {0, 128},
                                              {255, 128},  {256, 129},  {32767, 255}};
  for (auto [sample, byte] : held) {
    v.CurrentSample = sample;
    EXPECT_EQ(samples8(1)[0], byte) << sample;
  }
}

TEST_F(Synthesis, OnePulsePerSecondHalfDuty) {
  // One pulse per second at half duty sounds the first 11025 of every 22050 samples and gates the
  // rest to 0.
  enter(Control::Pulses, "1");
  waveform(1);
  const auto s = samples16(44100);
  for (int i : {0, 5000, 11024}) EXPECT_NE(s[i], 0) << i;
  for (int i : {11025, 15000, 22049}) EXPECT_EQ(s[i], 0) << i;
  for (int i : {22050, 33074}) EXPECT_NE(s[i], 0) << i;
  EXPECT_EQ(s[33075], 0);
}

TEST_F(Synthesis, PulsePeriodIsTheIntegerQuotient) {
  // The pulse period is the integer quotient 11025 / 120 = 91 samples, and 30 % of 91 is 27.3, so
  // samples 0 to 27 of each period sound; i % 91 < 28 is the integer form of that test.
  controls.userSelect(Control::FSList, 0);  // 11025 samples/s
  enter(Control::Pulses, "120");            // period 91 samples
  enter(Control::DutyCycle, "30");          // 27.3 samples sound
  start();
  waveform(1);
  const auto s = samples16(182);
  for (int i = 0; i < 182; ++i) EXPECT_EQ(s[i] != 0, i % 91 < 28) << i;
}

TEST_F(Synthesis, DutyZeroGatesEverySampleAndOneOrMoreLetsAllSound) {
  enter(Control::Pulses, "10");
  waveform(1);
  // Zero duty silences every 16-bit sample.
  enter(Control::DutyCycle, "0");
  start();
  for (int16_t x : samples16(4410)) EXPECT_EQ(x, 0);
  // In 8-bit mode a gated sample writes the held byte, 1234 / 256 + 128 = 132, rather than
  // silence.
  v.CurrentSample = 1234;
  for (uint8_t b : samples8(4410)) EXPECT_EQ(b, 1234 / 256 + 128);  // held byte throughout

  controls.userSelect(Control::cboSoundQuality, 1);
  // Any duty of 100 or more, even 5e52, lets every sample sound.
  for (const char* duty : {"100", "250", "5e52"}) {
    enter(Control::DutyCycle, duty);
    start();
    for (int16_t x : samples16(4410)) EXPECT_NE(x, 0);
  }
}

TEST_F(Synthesis, EightBitPulsesResumeWhereThePreviousPulseStopped) {
  enter(Control::Pulses, "1");
  start();
  // Samples 11025 to 22049 are gated, so this fill sounds 11025 + 10 samples, as many as the
  // continuous fill below.
  const auto gated = samples8(22050 + 10);
  const double phaseAfter = v.Phase;
  controls.setChecked(Control::PulsedOn, false);  // continuous again; the apply writes "0"
  start();
  const auto continuous = samples8(11025 + 10);
  // Samples 0..11024 sound, then the byte is held while the phase stands still.
  EXPECT_EQ(gated[11025], gated[11024]);
  EXPECT_EQ(gated[22049], gated[11024]);
  // The second pulse carries on exactly where the continuous tone stands after the same number of
  // sounded samples.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gated[22050 + i], continuous[11025 + i]) << i;
  // The phase does not advance while gated, so both fills end at the same phase.
  EXPECT_EQ(v.Phase, phaseAfter);
}

TEST_F(Synthesis, NoWaveformSelectedIsSilentWhileThePhaseRuns) {
  waveform(-1);
  // The phase still advances by PhaseIncrement each sample, wrapped at 2π, although every sample
  // is 0.
  for (int16_t x : samples16(100)) EXPECT_EQ(x, 0);
  EXPECT_NEAR(v.Phase, std::fmod(100 * v.PhaseIncrement, 2 * M_PI), 1e-9);
}

TEST_F(Synthesis, LinearSweepAddsTheStepAfterEverySample) {
  controls.setActivePage(SignalPage::Sweep);
  // With Logarithmic unchecked the sweep is linear, and PhaseIncrement grows by SweepStep each
  // sample.
  controls.setChecked(Control::Logarithmic, false);
  start();
  const double first = v.PhaseIncrement;
  samples16(1);
  // The step is added in long double and the sum stored back as double.
  EXPECT_EQ(v.PhaseIncrement, static_cast<double>(static_cast<long double>(first) + v.SweepStep));
  // 1 + 66148 = 66149 samples so far, one short of the 66150 period.
  samples16(66148);
  // The sample at counter 66149 uses the final frequency's increment, up to float rounding.
  EXPECT_NEAR(v.PhaseIncrement, v.NormFinalFreq * 2 * M_PI, 1e-5);
}

TEST_F(Synthesis, LoopingSweepReturnsToItsInitialIncrementWithUnbrokenPhase) {
  controls.setActivePage(SignalPage::Sweep);
  start();
  const double initial = v.PhaseIncrement;
  samples16(66149);
  const double phaseBefore = v.Phase;
  const double lastIncrement = v.PhaseIncrement;
  samples16(1);  // counter reaches 66150 and restarts
  EXPECT_EQ(v.SampleCounter, 0);
  EXPECT_EQ(v.PhaseIncrement, initial);
  // The restart resets the counter and the increment but not the phase, which takes the last
  // increment and wraps once at 2π.
  double expected = phaseBefore + lastIncrement;
  if (expected > 2 * M_PI) expected -= 2 * M_PI;
  EXPECT_NEAR(v.Phase, expected, 1e-12);
  samples16(1);
  // The next sample steps by the initial increment again, compared modulo 2π.
  EXPECT_NEAR(std::remainder(v.Phase - expected - initial, 2 * M_PI), 0, 1e-12);
}

TEST_F(Synthesis, NonLoopingToneEndsAndHoldsItsLastSample) {
  controls.setChecked(Control::chkLoop, false);
  enter(Control::Duration, "3");  // 66150 samples; buffers of 8192 samples
  bool more = false;
  int trueAnswers = 0;
  // 8 × 8192 = 65536 samples fall short of 66150, so the first eight answers are true; the ninth
  // buffer holds the last 614 samples of the period, and its answer is false.
  for (int buffer = 0; buffer < 9; ++buffer) {
    samples16(8192, &more);
    trueAnswers += more;
  }
  EXPECT_EQ(trueAnswers, 8);
  EXPECT_FALSE(more);
  EXPECT_EQ(v.SampleCounter, 9 * 8192);  // counts on past the end
  // The last computed sample is held and written for every sample after the end.
  const int16_t last = static_cast<int16_t>(v.CurrentSample);
  for (int16_t x : samples16(100, &more)) EXPECT_EQ(x, last);
  EXPECT_FALSE(more);
}

TEST_F(Synthesis, OneSecondToneHoldsItsLastSampleToTheEndOfTheRing) {
  controls.setChecked(Control::chkLoop, false);
  enter(Control::Duration, "1");
  bool more = false;
  // The 22050-sample period ends inside this buffer, so the remaining 10718 samples all repeat
  // sample 22049.
  const auto s = samples16(32768, &more);
  EXPECT_FALSE(more);
  for (int i = 22050; i < 32768; ++i) ASSERT_EQ(s[i], s[22049]) << i;
}

TEST_F(Synthesis, PeriodNoLongerThanABufferAnswersFalseAtOnce) {
  controls.setChecked(Control::chkLoop, false);
  enter(Control::Duration, "1");
  bool more = true;
  // A buffer exactly one period long already reaches the end, so the first fill answers false.
  samples16(22050, &more);
  EXPECT_FALSE(more);
}

TEST_F(Synthesis, PeriodWithoutSamplesNeverSoundsEvenWhenLooping) {
  // A period of zero samples never computes a sample even with loop checked, so the held value 7
  // is written and the answer is false.
  enter(Control::Duration, "0");
  bool more = true;
  v.CurrentSample = 7;
  for (int16_t x : samples16(64, &more)) EXPECT_EQ(x, 7);
  EXPECT_FALSE(more);
}

TEST_F(Synthesis, CheckingLoopAfterTheEndComputesAgainWithoutRestart) {
  controls.setChecked(Control::chkLoop, false);
  enter(Control::Duration, "1");
  samples16(22100);
  // The counter stands 50 samples past the 22050-sample end.
  v.SampleCounter = 22100;
  controls.setChecked(Control::chkLoop, true);  // the apply restores the initial increment
  bool more = false;
  const auto s = samples16(10, &more);
  // With loop checked again, the fill computes new samples from the current counter instead of
  // restarting at 0, and it answers true.
  EXPECT_TRUE(more);
  EXPECT_EQ(v.SampleCounter, 22110);
  EXPECT_NE(s[0], s[1]);
}

TEST_F(Synthesis, FillsOnlyWholeSamplesWithinTheBuffer) {
  // With size 3 only one whole 2-byte sample fits, so byte 2 keeps its 0xAA and the counter
  // advances by one.
  std::vector<uint8_t> bytes(5, 0xAA);
  int32_t size = 3;
  engine.toneSwitch.AudioOut1FillBuffer(bytes.data(), size);
  EXPECT_EQ(bytes[2], 0xAA);
  EXPECT_EQ(v.SampleCounter, 1);
}

}  // namespace
}  // namespace quor::testing
