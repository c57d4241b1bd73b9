// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <vector>

#include "Channels.h"
#include "EngineFixture.h"
#include "Fade.h"

namespace quor::testing {
namespace {

// The fade's gain as the help states it, in double precision.
long double gainOf(int64_t k, int64_t length) {
  return (1.0 - std::cos(M_PI * static_cast<double>(k + 1) / static_cast<double>(length + 1))) /
         2.0;
}

// One sample of a frame, decoded; `scale` gives what the fade makes of it.
struct Slot {
  int width;  // bytes
  long double value(const uint8_t* at) const {
    switch (width) {
      case 1:
        return at[0] - 128;
      case 2:
        return static_cast<int16_t>(at[0] | (at[1] << 8));
      case 3: {
        int32_t s = at[0] | (at[1] << 8) | (at[2] << 16);
        return s >= 0x800000 ? s - 0x1000000 : s;
      }
      default: {
        float f = 0;
        std::memcpy(&f, at, sizeof f);
        return f;
      }
    }
  }
  long double faded(long double gain, long double sample) const {
    return width == 4 ? static_cast<float>(gain * static_cast<float>(sample))
                      : std::nearbyint(gain * sample);  // ties to even
  }
};

// A window of the engine on the fake output, played the user's way: the menu, the toggle.
class Fade : public EngineTest {
 protected:
  // Every channel mode and every resolution, each with and without the fade.
  void useResolution(int item) {
    controls.userSelect(Control::cboSoundQuality, item);
    slot.width = item == 3 ? 4 : item + 1;
  }
  // Starts the tone and takes `frames` frames: the ring, then the fills after it.
  std::vector<uint8_t> play(bool soft, int64_t frames) {
    controls.setMenuChecked(MenuOption::SoftStartStop, soft);
    output.isActive = false;
    engine.toneSwitch.OnButtonClick();
    EXPECT_TRUE(output.isActive);
    return take(frames, true);
  }
  std::vector<uint8_t> take(int64_t frames, bool ringFirst) {
    std::vector<uint8_t> bytes;
    const size_t wanted = static_cast<size_t>(frames) * frameBytes();
    auto add = [&](const std::vector<uint8_t>& buffer) {
      const size_t used = buffer.size() / frameBytes() * frameBytes();
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(used));
    };
    if (ringFirst)
      for (const auto& buffer : output.ring) add(buffer);
    while (bytes.size() < wanted) {
      std::vector<uint8_t> buffer(static_cast<size_t>(output.bufferSize));
      int32_t size = output.bufferSize;
      answers.push_back(output.fill(buffer.data(), size));
      buffer.resize(static_cast<size_t>(size));
      add(buffer);
    }
    bytes.resize(wanted);
    return bytes;
  }
  size_t frameBytes() const { return static_cast<size_t>(slot.width) * (output.stereo ? 2 : 1); }
  size_t slots() const { return output.stereo ? 2 : 1; }

  // Each sample of `faded` against the plain one times `gain(frame)`.
  template <typename Gain>
  void expectFaded(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& faded, Gain gain,
                   const char* where) {
    ASSERT_EQ(plain.size(), faded.size());
    const size_t frames = plain.size() / frameBytes();
    int wrong = 0;
    for (size_t f = 0; f < frames && wrong < 5; ++f) {
      for (size_t c = 0; c < slots(); ++c) {
        const size_t at = f * frameBytes() + c * static_cast<size_t>(slot.width);
        const long double expected =
            slot.faded(gain(static_cast<int64_t>(f)), slot.value(&plain[at]));
        if (slot.value(&faded[at]) != expected) {
          ADD_FAILURE() << where << ": frame " << f << " channel " << c << " is "
                        << static_cast<double>(slot.value(&faded[at])) << ", not "
                        << static_cast<double>(expected);
          ++wrong;
        }
      }
    }
  }

  Slot slot{2};
  std::vector<bool> answers;
};

TEST_F(Fade, RisesAtTheStartAsItsFormulaSaysInEveryChannelModeAndResolution) {
  setFadeLength(10);
  const int64_t length = 220;  // 10 ms at 22050, rounded to even
  for (int item = 0; item < 4; ++item) {
    useResolution(item);
    for (int mode = 0; mode < static_cast<int>(channelItems().size()); ++mode) {
      controls.userSelect(Control::Channels, mode);
      const std::vector<uint8_t> plain = play(false, 600);
      const std::vector<uint8_t> faded = play(true, 600);
      const std::string where =
          "resolution " + std::to_string(item) + ", mode " + std::to_string(mode);
      expectFaded(
          plain, faded, [&](int64_t f) { return f < length ? gainOf(f, length) : 1.0L; },
          where.c_str());
    }
  }
}

TEST_F(Fade, FallsOverTheLastFramesOfAPeriodThatEndsTheToneThenIsSilent) {
  setFadeLength(25);
  const int64_t length = 551;  // 25 ms at 22050: 551.25
  const int64_t end = 22050;   // a period of 1 s
  enter(Control::Duration, "1");
  controls.setChecked(Control::chkLoop, false);
  controls.userSelect(Control::BufferSizeEdit, 0);  // 4096 bytes
  for (int item : {0, 1, 3}) {
    useResolution(item);
    for (int mode : {0, 3, 5}) {  // mono, both, binaural
      controls.userSelect(Control::Channels, mode);
      const std::vector<uint8_t> plain = play(false, end);
      answers.clear();
      const std::vector<uint8_t> faded = play(true, end + 3000);
      const std::vector<uint8_t> fadedPeriod(faded.begin(),
                                             faded.begin() + static_cast<ptrdiff_t>(plain.size()));
      expectFaded(
          plain, fadedPeriod,
          [&](int64_t f) {
            const long double rise = f < length ? gainOf(f, length) : 1.0L;
            return f >= end - length ? rise * gainOf(end - 1 - f, length) : rise;
          },
          "period end");
      for (size_t at = plain.size(); at < faded.size(); at += static_cast<size_t>(slot.width))
        ASSERT_EQ(slot.value(&faded[at]), 0) << "after the end, byte " << at;
      EXPECT_FALSE(answers.back());  // the tone has ended
    }
  }
}

TEST_F(Fade, AStopByTheSwitchFallsFromTheHeardFrameInBuffersQueuedAtOnce) {
  setFadeLength(20);
  const int64_t length = 441;
  for (int mode : {0, 2, 5}) {  // mono, right, binaural
    controls.userSelect(Control::Channels, mode);
    const int64_t heard = 5000;  // within the ring of four buffers of 8192 bytes
    const std::vector<uint8_t> plain = play(false, heard + 2 * length);
    play(true, 0);
    output.played = heard;
    const int requeues = output.requeues;
    engine.toneSwitch.OnButtonClick();
    EXPECT_EQ(output.requeues, requeues + 1);
    EXPECT_TRUE(output.isActive);  // stopping as the fall plays, not at once
    answers.clear();
    const std::vector<uint8_t> falling = take(2 * length, true);
    const std::vector<uint8_t> plainFromHeard(
        plain.begin() + static_cast<ptrdiff_t>(heard * frameBytes()), plain.end());
    expectFaded(
        plainFromHeard, falling,
        [&](int64_t q) { return q < length ? gainOf(length - 1 - q, length) : 0.0L; }, "stop");
    // The buffer in which the fall ends is the last one that plays.
    EXPECT_EQ(output.answers.back(), false);
    // A second press stops at once.
    const int stops = output.stops;
    engine.toneSwitch.OnButtonClick();
    EXPECT_EQ(output.stops, stops + 1);
  }
}

TEST_F(Fade, OffTheSamplesAreThoseOfNoFadeAndTheLengthStaysWithinItsRange) {
  const std::vector<uint8_t> plain = play(false, 400);
  controls.setMenuChecked(MenuOption::SoftStartStop, false);
  EXPECT_EQ(play(false, 400), plain);
  EXPECT_FALSE(setFadeLength(0));
  EXPECT_FALSE(setFadeLength(1001));
  EXPECT_TRUE(setFadeLength(1000));
  EXPECT_EQ(fadeLength(), 1000);
  EXPECT_TRUE(setFadeLength(kDefaultFadeMs));
}

}  // namespace
}  // namespace quor::testing
