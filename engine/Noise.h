// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Noise waveforms, exact and repeatable: every sample follows from the seed by integer
// arithmetic, or by plain IEEE double arithmetic in a fixed order (no library functions), so
// the same seed gives the same samples on every machine.
//
//  - The generator is xoshiro256++ (Blackman and Vigna), seeded by splitmix64 from the seed.
//  - White: the top 24 bits of each number, a uniform integer in -2^23 .. 2^23 - 1.
//  - Pink and brown: one bit of a number per sample, +-2^23 (a white noise with the smallest
//    peak for its power), through a bank of one-pole low-passes in parallel plus the input
//    itself. The poles lie an octave and a half apart from 1.5 Hz (pink) or 3 Hz (brown) up to
//    the rate's Nyquist frequency; their weights are a least-squares fit, made for the rate
//    at the start, of -3.01 dB (pink) or -6.02 dB (brown) per octave from 10 Hz to 0.48 of
//    the rate.
//  - Band: the same bits through two identical band-pass biquads (Q 4.318, a third of an
//    octave) in cascade, centred on the tone's frequency: its phase step, read every 64
//    samples, so a sweep sweeps the centre.
//
// Level rule: full scale (level 100) is the largest value a noise takes. White noise's numbers
// fill it. The pink and brown banks' weights are scaled so that their RMS, as the energy of
// their impulse response gives it, is kNoiseRms of full scale (-20 dBFS), and their samples
// are held at full scale: their peaks lie 13 to 15 dB above the RMS in an hour, so that holds
// none in practice, and noiseCounts() counts every one it holds. Band noise is scaled by
// 1/kBandPeakGain, the largest summed impulse response of the biquad pair over its centres,
// and held there, which only a sweep could reach.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor {

inline constexpr int32_t kFirstNoise = 3;  // WaveformKind::White
inline constexpr int32_t kLastNoise = 6;   // WaveformKind::Band
inline bool isNoise(int32_t waveform) {
  return waveform >= kFirstNoise && waveform <= kLastNoise;
}

// Noise samples lie within +-kNoiseFullScale, which is the level's full scale.
inline constexpr int32_t kNoiseFullScaleBits = 23;
inline constexpr int64_t kNoiseFullScale = int64_t{1} << kNoiseFullScaleBits;

inline constexpr uint64_t kDefaultNoiseSeed = 1;

// The window's seed (the Tools menu's, kept with the application settings, or a recalled
// preset's); quorgen passes its own to the engine instead.
uint64_t noiseSeed();
void setNoiseSeed(uint64_t seed);
// A seed as typed or stored: decimal digits only, 0 to 18446744073709551615.
std::optional<uint64_t> parseNoiseSeed(std::string_view text);
inline constexpr int32_t kMaxNoisePoles = 12;
inline constexpr int32_t kNoiseWeightBits = 26;
inline constexpr double kNoiseRms = 0.1;             // -20 dBFS
inline constexpr double kBandQ = 4.318473046963146;  // 2^(1/6) / (2^(1/3) - 1)
inline constexpr double kBandPeakGain = 1.75;

// The filters as designed for one rate: pole coefficients (1 - p) 2^31 and weights 2^26.
struct NoiseDesign {
  int32_t rate = 0;
  int32_t waveform = 0;
  int32_t poles = 0;
  int64_t pole[kMaxNoisePoles] = {};
  int64_t weight[kMaxNoisePoles] = {};
  int64_t direct = 0;
};

struct NoiseState {
  uint64_t random[4] = {};
  uint64_t bits = 0;  // unused bits of the last number, drawn from the low end
  int32_t bitsLeft = 0;
  int64_t pole[kMaxNoisePoles] = {};
  double band[8] = {};              // the biquads' last inputs and outputs
  double bandCoefficients[3] = {};  // b0 (= -b2), a1, a2, normalised by a0
  double lastPhase = 0.0;
  uint32_t count = 0;  // samples since the start
  NoiseDesign design;
};

// The noise samples made since the program started, each channel's, and how many of them
// were held at full scale.
struct NoiseCounts {
  uint64_t made = 0;
  uint64_t clipped = 0;
};
NoiseCounts noiseCounts();

// The state at a start: the generator from the seed, every filter at rest.
void resetNoise(NoiseState& state, uint64_t seed);

// The next `count` samples of noise `waveform` (within +-kNoiseFullScale) into `out`; `phase`
// holds the tone's phase at each of them (band noise reads its centre from the steps).
void noiseSamples(int32_t waveform, NoiseState& state, int32_t sampleRate, const double* phase,
                  int32_t count, int32_t* out);

// The designed pink or brown bank's magnitude at `hz` relative to its own weights, in the
// double arithmetic of the design (for benchmarks and tests of the design).
double noiseDesignMagnitude(const NoiseDesign& design, double hz);
NoiseDesign designNoise(int32_t waveform, int32_t sampleRate);

// The summed magnitude of the band pair's impulse response at a centre (cycles per sample).
double bandImpulseSum(double centre);

// A noise sample n at level factor `amplitude` in CurrentSample's units for the fill: the
// exact value n / 2^23 32767 amplitude rounded half to even on the 16- or 24-bit scale
// (twentyFour), or, for float samples, that value / 32768 rounded once to float, returned
// times 32768 as a double.
struct NoiseScale {
  int64_t factor = 0;  // 32767 times the level's 24-bit mantissa
  int32_t shift = 0;   // the exact value is n factor 2^-shift on the 16-bit scale
};
NoiseScale noiseScaleOf(float amplitude);
inline int32_t noiseInteger(const NoiseScale& scale, int32_t n, bool twentyFour) {
  const int64_t product = scale.factor * n;  // below 2^62
  const int32_t shift = scale.shift - (twentyFour ? 8 : 0);
  if (shift <= 0) return static_cast<int32_t>(product << -shift);
  if (shift > 62) return 0;
  // Half to even: a half rounds up only onto an even quotient, that is from an odd one.
  const int64_t half = int64_t{1} << (shift - 1);
  return static_cast<int32_t>((product + (half - 1) + ((product >> shift) & 1)) >> shift);
}

inline double noiseFloat(const NoiseScale& scale, int32_t n) {
  const auto f = static_cast<float>(scale.factor * n);  // one rounding
  return std::ldexp(static_cast<double>(f), -scale.shift);
}

// The exact value on the 16-bit scale, for the plain definition.
long double noiseExact(float amplitude, int32_t n);

}  // namespace quor
