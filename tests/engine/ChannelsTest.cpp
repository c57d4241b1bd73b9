// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "Channels.h"
#include "EngineFixture.h"

namespace quor::testing {
namespace {

// A whole window, fake output and engine, so that each render goes the user's way: choices in
// the controls, the ON/OFF toggle, and the ring of buffers that the start fills.
struct Rig {
  // `resolution`: the item of the Signal resolution list (8 bit, 16 bit, 24 bit, 32 float).
  explicit Rig(int resolution) : width(resolution == 3 ? 4 : static_cast<size_t>(resolution) + 1) {
    output.fill = [this](uint8_t* b, int32_t& s) {
      return engine.toneSwitch.AudioOut1FillBuffer(b, s);
    };
    prepareFirstStart(engine, controls);
    controls.userSelect(Control::cboSoundQuality, resolution);
  }
  void enter(Control field, const std::string& text) {
    controls.userType(field, text);
    controls.userLeave(field);
  }
  std::vector<uint8_t> play() {
    engine.toneSwitch.OnButtonClick();
    // The whole frames of each buffer: 24-bit frames leave a few bytes over.
    const size_t frameBytes = width * (output.stereo ? 2 : 1);
    std::vector<uint8_t> bytes;
    for (const auto& buffer : output.ring) {
      const size_t used = buffer.size() / frameBytes * frameBytes;
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used));
    }
    return bytes;
  }
  size_t width;  // bytes per sample
  MemoryControls controls;
  FakeToneOutput output;
  ToneEngine engine{controls, output};
};

struct Tone {
  bool sweep = false;
  bool logarithmic = false;
  bool positiveOffset = false;
  bool pulsed = false;
  int waveform = 0;
  int level = 97;
  bool dither = false;
};

// Names each case by its settings (the default print shows the bytes, padding included).
void PrintTo(const Tone& t, std::ostream* os) {
  *os << (t.sweep ? (t.logarithmic ? "log sweep" : "sweep") : "tone") << " wave " << t.waveform
      << " level " << t.level << (t.positiveOffset ? " offset" : "") << (t.pulsed ? " pulsed" : "")
      << (t.dither ? " dither" : "");
}

// Sets the tone up in a rig: 1000 Hz (or 300 to 5000 Hz), at its level, 3 s, looping.
void setUp(Rig& rig, const Tone& tone, int raisedBy = 0) {
  rig.controls.setItemIndex(Control::WaveForm, tone.waveform);
  if (tone.sweep) {
    rig.controls.setActivePage(SignalPage::Sweep);
    rig.enter(Control::fInit, std::to_string(300 + raisedBy));
    rig.enter(Control::fFinal, std::to_string(5000 + raisedBy));
    if (!tone.logarithmic) rig.controls.userClick(Control::Logarithmic);
  } else {
    rig.enter(Control::fEdit, std::to_string(1000 + raisedBy));
  }
  rig.enter(Control::Amplitude, std::to_string(tone.level));
  rig.controls.setMenuChecked(MenuOption::Dither, tone.dither);
  if (tone.positiveOffset) rig.controls.userClick(Control::chkPositiveOffset);
  if (tone.pulsed) {
    rig.controls.userClick(Control::PulsedOn);
    rig.enter(Control::Pulses, "7");
    rig.enter(Control::DutyCycle, "30");
  }
}

enum class Expected { Tone, Silence, Mirror, Raised };

struct ModeRow {
  ChannelMode mode;
  Expected left;
  Expected right;
};

constexpr ModeRow kModes[] = {
    {ChannelMode::Left, Expected::Tone, Expected::Silence},
    {ChannelMode::Right, Expected::Silence, Expected::Tone},
    {ChannelMode::Both, Expected::Tone, Expected::Tone},
    {ChannelMode::Inverted, Expected::Tone, Expected::Mirror},
    {ChannelMode::Binaural, Expected::Tone, Expected::Raised},
};

constexpr int kBeat = 4;

// The bytes of sample k of `b`: an unsigned byte, a signed 16- or 24-bit integer or a float's
// bits.
int32_t sampleAt(const std::vector<uint8_t>& b, size_t k, size_t width) {
  switch (width) {
    case 1:
      return b[k];
    case 2:
      return static_cast<int16_t>(static_cast<uint16_t>(b[2 * k] | (b[2 * k + 1] << 8)));
    case 3: {
      const auto bits = static_cast<uint32_t>(b[3 * k] | b[3 * k + 1] << 8 | b[3 * k + 2] << 16);
      return static_cast<int32_t>(bits << 8) >> 8;
    }
    default:
      return static_cast<int32_t>(b[4 * k] | b[4 * k + 1] << 8 | b[4 * k + 2] << 16 |
                                  static_cast<uint32_t>(b[4 * k + 3]) << 24);
  }
}

// What the help promises a channel holds at frame i, from the mono renders of the same tone
// and of the tone raised by the beat. Samples are read as the file holds them.
int32_t expectedSample(Expected kind, const std::vector<uint8_t>& mono,
                       const std::vector<uint8_t>& raised, size_t i, size_t width, bool offset) {
  switch (kind) {
    case Expected::Tone:
      return sampleAt(mono, i, width);
    case Expected::Raised:
      return sampleAt(raised, i, width);
    case Expected::Silence:
      return width == 1 ? 128 : 0;
    case Expected::Mirror: {
      const int32_t s = sampleAt(mono, i, width);
      switch (width) {
        case 1:
          return std::min((offset ? 384 : 256) - s, 255);
        case 2:
          if (offset) return std::min(32768 - s, 32767);
          return s == -32768 ? 32767 : -s;
        case 3:
          if (offset) return std::min(8388608 - s, 8388607);
          return s == -8388608 ? 8388607 : -s;
        default: {
          const float f = std::bit_cast<float>(s);
          return std::bit_cast<int32_t>(offset ? 1.0f - f : -f);
        }
      }
    }
  }
  return 0;
}

class ChannelTable : public ::testing::TestWithParam<std::tuple<int, Tone>> {};

TEST_P(ChannelTable, EachChannelIsTheMonoRenderOfItsOwnSignal) {
  const auto [resolution, tone] = GetParam();
  Rig monoRig(resolution);
  const size_t width = monoRig.width;
  setUp(monoRig, tone);
  const std::vector<uint8_t> mono = monoRig.play();
  ASSERT_FALSE(monoRig.output.stereo) << "Mono opens the device with one channel";
  Rig raisedRig(resolution);
  setUp(raisedRig, tone, kBeat);
  const std::vector<uint8_t> raised = raisedRig.play();

  for (const ModeRow& row : kModes) {
    Rig rig(resolution);
    setUp(rig, tone);
    rig.controls.userSelect(Control::Channels, static_cast<int>(row.mode));
    rig.enter(Control::Beat, std::to_string(kBeat));
    const std::vector<uint8_t> frames = rig.play();
    ASSERT_TRUE(rig.output.stereo) << channelWord(row.mode);
    ASSERT_TRUE(rig.controls.messages().empty()) << rig.controls.messages().front();
    const size_t count = frames.size() / (2 * width);
    ASSERT_EQ(count, 4 * (16384 / (2 * width)));  // the start's ring of four buffers
    int wrong = 0;
    for (size_t i = 0; i < count && wrong < 3; ++i) {
      for (int channel = 0; channel < 2; ++channel) {
        const size_t k = 2 * i + static_cast<size_t>(channel);
        const int32_t got = sampleAt(frames, k, width);
        const int32_t want = expectedSample(channel == 0 ? row.left : row.right, mono, raised, i,
                                            width, tone.positiveOffset);
        if (got != want) {
          ++wrong;
          ADD_FAILURE() << channelWord(row.mode) << " frame " << i << " channel " << channel << ": "
                        << got << ", expected " << want;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryResolution, ChannelTable,
    ::testing::Combine(::testing::Values(0, 1, 2, 3),
                       ::testing::Values(Tone{}, Tone{.positiveOffset = true},
                                         Tone{.pulsed = true, .waveform = 2},
                                         Tone{.positiveOffset = true, .pulsed = true},
                                         Tone{.sweep = true}, Tone{.waveform = 1},
                                         // dithered to the lowest sample, which the offset
                                         // makes 0
                                         Tone{.positiveOffset = true, .waveform = 1,
                                              .level = 100, .dither = true})));

class Channels : public EngineTest {};

TEST_F(Channels, BinauralLogarithmicSweepKeepsTheBeatAtEverySample) {
  controls.setActivePage(SignalPage::Sweep);
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Binaural));
  enter(Control::Beat, "4");
  engine.toneSwitch.OnButtonClick();
  const double beat = 2 * M_PI * 4 / v.SampleRate;
  EXPECT_NEAR(v.Right.PhaseIncrement - v.PhaseIncrement, beat, beat * 1e-5);
  // Most of the 3 s sweep from 100 Hz to 10 kHz (66150 frames; the ring has had 16384),
  // through the output's fill.
  std::vector<uint8_t> buffer(16384);
  for (int i = 0; i < 11; ++i) {
    int32_t size = 16384;
    engine.toneSwitch.AudioOut1FillBuffer(buffer.data(), size);
  }
  EXPECT_GT(v.PhaseIncrement, 2 * M_PI * 3000 / v.SampleRate);
  EXPECT_NEAR(v.Right.PhaseIncrement - v.PhaseIncrement, beat, beat * 1e-3);
}

// A playing tone that turns binaural goes on in the right channel where it was: the right
// channel's wave does not start over, which would click.
TEST_F(Channels, TurningBinauralWhileATonePlaysKeepsTheRightChannelsWave) {
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Both));
  engine.toneSwitch.OnButtonClick();
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Binaural));
  std::vector<uint8_t> buffer(16);
  int32_t size = 16;
  engine.toneSwitch.AudioOut1FillBuffer(buffer.data(), size);
  const auto at = [&](size_t i) {
    return static_cast<int16_t>(static_cast<uint16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8)));
  };
  EXPECT_GT(std::abs(at(0)), 1000) << "a frame where a restart would show";
  EXPECT_LT(std::abs(at(0) - at(1)), 100) << at(0) << " and " << at(1);
}

TEST_F(Channels, BeatFieldIsForBinauralOnlyAndKeptWithinItsRange) {
  EXPECT_FALSE(controls.enabled(Control::Beat));
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Binaural));
  EXPECT_TRUE(controls.enabled(Control::Beat));
  enter(Control::Beat, "500");
  EXPECT_EQ(controls.text(Control::Beat), "100");
  enter(Control::Beat, "0,01");
  EXPECT_EQ(controls.text(Control::Beat), "0.1");
  enter(Control::Beat, "two");
  EXPECT_EQ(controls.text(Control::Beat), "4");
  enter(Control::Beat, "7,5");
  EXPECT_EQ(controls.text(Control::Beat), "7,5");
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Inverted));
  EXPECT_FALSE(controls.enabled(Control::Beat));
}

TEST_F(Channels, BinauralRightFrequencyAtTheBandwidthIsRefused) {
  enter(Control::fEdit, "11023");
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Binaural));
  enter(Control::Beat, "4");
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.starts, 0);
  ASSERT_EQ(controls.messages().size(), 1u);
  EXPECT_EQ(controls.messages()[0],
            "Binaural: the right channel's 11027 Hz is not below the bandwidth, 11025 Hz: "
            "choose a higher bandwidth");
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Both));
  engine.toneSwitch.OnButtonClick();
  EXPECT_EQ(output.starts, 1);
}

// A device keeps its channel count while open: the apply switches a playing tone off and on
// again on the new count; among two-channel modes the tone plays on.
TEST_F(Channels, ChangeBetweenMonoAndTwoChannelsRestartsAPlayingTone) {
  engine.toneSwitch.OnButtonClick();
  ASSERT_FALSE(output.stereo);
  ASSERT_EQ(output.starts, 1);
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Left));
  EXPECT_EQ(output.stops, 1);
  EXPECT_EQ(output.starts, 2);
  EXPECT_TRUE(output.stereo);
  EXPECT_TRUE(output.active());
  EXPECT_EQ(engine.toneSwitch.channels(), 2);
  std::vector<uint8_t> buffer(64);
  int32_t size = 64;
  engine.toneSwitch.AudioOut1FillBuffer(buffer.data(), size);
  EXPECT_EQ(size, 64);
  EXPECT_NE(buffer[4] | buffer[5], 0) << "the tone on the left";
  EXPECT_EQ(buffer[6] | buffer[7], 0) << "silence on the right";
  // Among two-channel modes the next apply switches at once, on the same device.
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Right));
  EXPECT_EQ(output.starts, 2);
  engine.toneSwitch.AudioOut1FillBuffer(buffer.data(), size);
  EXPECT_EQ(buffer[4] | buffer[5], 0);
  EXPECT_NE(buffer[6] | buffer[7], 0);
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Mono));
  EXPECT_EQ(output.starts, 3);
  EXPECT_FALSE(output.stereo);
  // A stopped tone waits for its start, which opens the count then chosen.
  engine.toneSwitch.OnButtonClick();
  controls.userSelect(Control::Channels, static_cast<int>(ChannelMode::Both));
  EXPECT_EQ(output.starts, 3);
  EXPECT_FALSE(output.active());
}

}  // namespace
}  // namespace quor::testing
