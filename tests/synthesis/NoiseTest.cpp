// SPDX-License-Identifier: GPL-3.0-or-later
// Noise through the fill: the plain definition's samples whatever the buffers, decided by the
// seed alone, and never beyond full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Channels.h"
#include "Noise.h"
#include "SampleFast.h"
#include "SideBySide.h"

namespace quor::testing {
namespace {

constexpr int32_t kNoises[] = {3, 4, 5, 6};
constexpr int32_t kRates[] = {11025, 22050, 44100, 48000, 88200, 96000, 192000};

WorkingValues noiseTone(const ToneSetup& setup, bool sweep, uint64_t seed) {
  WorkingValues v = startedTone(setup, sweep);
  v.NoiseSeed = seed;
  resetNoise(v.Noise, seed);
  return v;
}

// `total` bytes through buffers of `bufferSize` bytes (a whole number of frames).
std::vector<uint8_t> render(WorkingValues v, const FillInputs& in, int32_t channels, int32_t total,
                            int32_t bufferSize) {
  std::vector<uint8_t> out(static_cast<size_t>(total));
  for (int32_t first = 0; first < total; first += bufferSize)
    FillFrames(v, in, channels, out.data() + first, std::min(bufferSize, total - first));
  return out;
}

std::vector<int16_t> sixteenBit(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), 2 * s.size());
  return s;
}

TEST(NoiseFill, AgreesWithThePlainDefinitionThroughPulsesOffsetLevelAndEveryWidth) {
  for (int32_t waveform : kNoises) {
    for (int32_t bits : {8, 16, 24, 32}) {
      for (int32_t variant = 0; variant < 3; ++variant) {
        ToneSetup setup;
        setup.sampleRate = variant == 2 ? 96000 : 22050;
        setup.frequency = 300.0L;
        setup.finalFrequency = 4000.0L;
        setup.logarithmic = variant == 1;
        setup.samplesPerPeriod = 3000;
        setup.level = variant == 0 ? 100 : 71;
        setup.pulsesPerSecond = variant == 1 ? 0 : 9;
        setup.dutyCycle = 35.0f;
        setup.positiveOffset = variant == 1;
        const bool sweep = variant != 0;
        WorkingValues v = noiseTone(setup, sweep, 77 + variant);
        const FillInputs in{waveform, variant != 2, sweep, bits, variant == 0};
        int64_t total = 0;
        ASSERT_TRUE(fillsAgree(v, in, 4095, 4, &total))
            << "waveform " << waveform << " bits " << bits << " variant " << variant;
        EXPECT_GT(total, 3000);
      }
    }
  }
}

TEST(NoiseFill, BuffersOfAnySizeAndEveryChannelModeGiveTheSameNoise) {
  for (int32_t waveform : kNoises) {
    ToneSetup setup;
    setup.sampleRate = 48000;
    setup.frequency = 500.0L;
    setup.finalFrequency = 8000.0L;
    setup.logarithmic = true;
    setup.samplesPerPeriod = 48000;
    setup.pulsesPerSecond = 3;
    const WorkingValues v = noiseTone(setup, true, 5);
    const FillInputs in{waveform, true, true, 16};
    const auto big = render(v, in, 1, 96000, 16384);
    const auto small = render(v, in, 1, 96000, 1002);
    EXPECT_EQ(big, small) << "waveform " << waveform;
    EXPECT_NE(std::count(big.begin(), big.end(), 0), static_cast<long>(big.size()));

    // Each channel of Both and Inverted, and the tone's channel of Left, carry the mono noise.
    for (ChannelMode mode : {ChannelMode::Both, ChannelMode::Inverted, ChannelMode::Left}) {
      WorkingValues two = v;
      two.Channels = mode;
      const auto frames = sixteenBit(render(two, in, 2, 192000, 4096));
      const auto mono = sixteenBit(big);
      for (size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(frames[2 * i], mono[i]) << "waveform " << waveform << " frame " << i;
        const int32_t other = mode == ChannelMode::Both       ? mono[i]
                              : mode == ChannelMode::Inverted ? invertedSixteenBit(mono[i], false)
                                                              : 0;
        ASSERT_EQ(frames[2 * i + 1], other) << "waveform " << waveform << " frame " << i;
      }
    }
  }
}

TEST(NoiseFill, TheSeedAloneDecidesTheSamplesAndARestartRepeatsThem) {
  ToneSetup setup;
  setup.sampleRate = 44100;
  setup.samplesPerPeriod = 44100;
  for (int32_t waveform : kNoises) {
    const FillInputs in{waveform, true, false, 24};
    WorkingValues v = noiseTone(setup, false, 1);
    const auto first = render(v, in, 1, 3 * 8192, 3 * 2048);
    EXPECT_EQ(render(v, in, 1, 3 * 8192, 3 * 4096), first) << "waveform " << waveform;
    const auto other = render(noiseTone(setup, false, 2), in, 1, 3 * 8192, 3 * 2048);
    int32_t same = 0;
    for (size_t i = 0; i < first.size(); i += 3)
      same += first[i] == other[i] && first[i + 1] == other[i + 1];
    EXPECT_LT(same, 8192 / 20) << "seeds 1 and 2 share most samples of waveform " << waveform;

    // A restart resets the generator and the filters: the noise starts over.
    std::vector<uint8_t> again(first.size());
    FillBuffer(v, in, again.data(), static_cast<int32_t>(again.size()));
    resetNoise(v.Noise, v.NoiseSeed);
    v.Phase = 0.0;
    v.SampleCounter = 0;
    FillBuffer(v, in, again.data(), static_cast<int32_t>(again.size()));
    EXPECT_EQ(again, first) << "waveform " << waveform;
  }
}

// Pink and brown noise at level 100 sit at -20 dBFS RMS at the list's rates, none of their
// samples held at full scale; white fills full scale and band noise stays within it. Brown
// noise has half its power within a few hertz: only a long stretch shows its RMS to 0.3 dB.
TEST(NoiseFill, LevelHundredStaysInsideFullScaleAndUsesIt) {
  for (int32_t rate : {22050, 48000, 96000}) {
    ToneSetup setup;
    setup.sampleRate = rate;
    setup.frequency = 1000.0L;
    setup.samplesPerPeriod = rate * 120;
    for (int32_t waveform : kNoises) {
      const NoiseCounts before = noiseCounts();
      const auto s =
          sixteenBit(render(noiseTone(setup, false, 3), FillInputs{waveform, false, false, 16}, 1,
                            2 * setup.samplesPerPeriod, 1 << 20));
      EXPECT_EQ(noiseCounts().clipped, before.clipped) << "waveform " << waveform;
      const auto [low, high] = std::minmax_element(s.begin(), s.end());
      EXPECT_GE(*low, -32767) << "waveform " << waveform;
      EXPECT_LE(*high, 32767) << "waveform " << waveform;
      double power = 0.0;
      for (int16_t x : s) power += static_cast<double>(x) * x;
      const double rms = 20.0 * std::log10(std::sqrt(power / s.size()) / 32767.0);
      if (waveform == 4 || waveform == 5) {
        EXPECT_NEAR(rms, -20.0, 0.3) << "rate " << rate << " waveform " << waveform;
        // Peaks 3 dB and more below full scale.
        EXPECT_LT(std::max(-int32_t{*low}, int32_t{*high}), 23197)
            << "rate " << rate << " waveform " << waveform;
      } else {
        EXPECT_GT(rms, waveform == 3 ? -5.0 : -32.0) << "rate " << rate << " waveform " << waveform;
      }
    }
  }
}

// The noises as the help tells a user to make them, from nothing but the seed and the design's
// coefficients: splitmix64 gives xoshiro256++ its four words; white is the top 24 bits of each
// number less 2^23; pink and brown take each number's bits from the low end, +2^23 for a one,
// through s += floor((x - s) q / 2^31) per pole and floor((direct x + sum w s) / 2^26), held
// within +-2^23.
class NoiseRecipe {
 public:
  NoiseRecipe(int32_t waveform, const NoiseDesign& design, uint64_t seed)
      : waveform_(waveform), design_(design) {
    for (uint64_t& word : s_) {
      uint64_t z = (seed += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
    }
  }

  int32_t next() {
    if (waveform_ == 3) return static_cast<int32_t>(random() >> 40) - (1 << 23);
    if (bit_ == 64) {
      word_ = random();
      bit_ = 0;
    }
    const int64_t x = (word_ >> bit_++) & 1 ? 1 << 23 : -(1 << 23);
    int64_t sum = design_.direct * x;
    for (int32_t k = 0; k < design_.poles; ++k) {
      state_[k] += ((x - state_[k]) * design_.pole[k]) >> 31;
      sum += design_.weight[k] * state_[k];
    }
    const int64_t sample = std::clamp(sum >> 26, -(int64_t{1} << 23), int64_t{1} << 23);
    clipped += sample != sum >> 26;
    return static_cast<int32_t>(sample);
  }

  uint64_t clipped = 0;

 private:
  uint64_t random() {
    const uint64_t result = std::rotl(s_[0] + s_[3], 23) + s_[0];
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }

  int32_t waveform_;
  NoiseDesign design_;
  uint64_t s_[4] = {};
  uint64_t word_ = 0;
  int32_t bit_ = 64;
  int64_t state_[kMaxNoisePoles] = {};
};

// In pieces of every length around the generator's 64 bits and the vector build's four
// samples, with the kernels the processor selects and with the plain ones; and with the input
// added to the design's sum, so that many samples are held at full scale, each counted.
TEST(NoiseSamples, FollowTheRecipeTheHelpGivesInPiecesOfAnyLengthWithEitherKernels) {
  constexpr int32_t kPieces[] = {1, 3, 4, 5, 61, 64, 65, 127, 256, 1000, 2, 7};
  for (const bool baseline : {false, true}) {
    useBaselineKernelsOnly(baseline);
    for (int32_t rate : kRates) {
      for (int32_t waveform : {3, 4, 5}) {
        for (const bool louder : {false, true}) {
          const uint64_t seed = 1 + static_cast<uint64_t>(rate) * 7 + waveform;
          NoiseState state;
          resetNoise(state, seed);
          state.design = designNoise(waveform, rate);
          // The input itself added: about every other sample is held.
          if (louder) state.design.direct += int64_t{1} << kNoiseWeightBits;
          NoiseRecipe recipe(waveform, state.design, seed);
          std::vector<int32_t> piece(1000);
          std::vector<double> phase(1000, 0.0);
          const NoiseCounts before = noiseCounts();
          int64_t at = 0;
          for (int32_t round = 0; round < 3; ++round) {
            for (int32_t length : kPieces) {
              noiseSamples(waveform, state, rate, phase.data(), length, piece.data());
              for (int32_t i = 0; i < length; ++i, ++at) {
                ASSERT_EQ(piece[i], recipe.next())
                    << "rate " << rate << " waveform " << waveform << " sample " << at << " plain "
                    << baseline << " louder " << louder;
              }
            }
          }
          const NoiseCounts after = noiseCounts();
          EXPECT_EQ(after.made - before.made, static_cast<uint64_t>(at));
          EXPECT_EQ(after.clipped - before.clipped, recipe.clipped) << "rate " << rate;
          if (waveform != 3 && louder) {
            EXPECT_GT(recipe.clipped, 1000u) << "rate " << rate;
          }
        }
      }
    }
  }
  useBaselineKernelsOnly(false);
}

// What the level rule and the vector bank rest on, at every rate of the list and centre of a
// band: the poles are steps between 0 and 1, each weight fits a 32-bit product and their sum
// keeps a bank's sum within 55 bits; band noise's pair never sums beyond its bound.
TEST(NoiseDesign, WeightsFitTheirArithmeticAndTheBandPairStaysWithinItsBound) {
  for (int32_t rate : kRates) {
    for (int32_t waveform : {4, 5}) {
      const NoiseDesign d = designNoise(waveform, rate);
      int64_t sum = std::abs(d.direct);
      for (int32_t k = 0; k < d.poles; ++k) {
        sum += std::abs(d.weight[k]);
        EXPECT_GT(d.pole[k], 0);
        EXPECT_LT(d.pole[k], int64_t{1} << 31);
        EXPECT_LT(std::abs(d.weight[k]), int64_t{1} << 31);
      }
      EXPECT_LT(sum, int64_t{1} << 31) << "rate " << rate;
    }
    for (double hz = 20.0; hz < 0.48 * rate; hz *= 1.2) {
      EXPECT_LE(bandImpulseSum(hz / rate), kBandPeakGain) << "rate " << rate << " centre " << hz;
    }
  }
}

// The designed responses against their slopes, band by band, at every rate of the list.
TEST(NoiseDesign, PinkAndBrownFollowTheirSlopesAtEveryRate) {
  for (int32_t rate : kRates) {
    for (int32_t waveform : {4, 5}) {
      const NoiseDesign d = designNoise(waveform, rate);
      const double slope = waveform == 4 ? -10.0 * std::log10(2.0) : -20.0 * std::log10(2.0);
      const double reference = 20.0 * std::log10(noiseDesignMagnitude(d, 1000.0));
      double worst = 0.0;
      for (int band = -17; band <= 13; ++band) {
        const double hz = 1000.0 * std::pow(2.0, band / 3.0);
        if (hz * std::pow(2.0, 1.0 / 6.0) > 0.48 * rate) break;
        const double level = 20.0 * std::log10(noiseDesignMagnitude(d, hz)) - reference;
        worst = std::max(worst, std::fabs(level - slope * band / 3.0));
      }
      EXPECT_LT(worst, waveform == 4 ? 0.2 : 0.35) << "rate " << rate << " waveform " << waveform;
    }
  }
}

}  // namespace
}  // namespace quor::testing
