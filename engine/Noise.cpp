// SPDX-License-Identifier: GPL-3.0-or-later
#include "Noise.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "NoiseBank.h"
#include "SampleKernels.h"
#include "WorkingValues.h"

namespace quor {
namespace {

uint64_t gNoiseSeed = kDefaultNoiseSeed;
std::atomic<uint64_t> gMade{0};
std::atomic<uint64_t> gClipped{0};

constexpr double kPiDouble = 0x1.921fb54442d18p+1;
constexpr double kTwoPiDouble = 2.0 * kPiDouble;

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The design's functions from basic operations only, so that every machine computes the same
// coefficients: e^x for -40 <= x <= 0 by its series at x / 1024, squared ten times.
double exponential(double x) {
  const double y = x / 1024.0;
  double term = 1.0;
  double sum = 1.0;
  for (int i = 1; i <= 14; ++i) {
    term = term * y / i;
    sum += term;
  }
  for (int i = 0; i < 10; ++i) sum *= sum;
  return sum;
}

double sine(double x) {
  return kernels::fastSin(x);
}
double cosine(double x) {
  return kernels::fastSin(x + 0.5 * kPiDouble);
}

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

// (1 - p) / (1 - p e^-jw): a one-pole low-pass with unit gain at DC.
Complex onePole(double p, double c, double s) {
  const double dr = 1.0 - p * c;
  const double di = p * s;
  const double k = (1.0 - p) / (dr * dr + di * di);
  return {k * dr, -k * di};
}

// Solves a x = b for n unknowns by Gaussian elimination with partial pivoting.
void solve(double a[][kMaxNoisePoles + 1], double* b, int n) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    for (int c = 0; c < n; ++c) std::swap(a[col][c], a[pivot][c]);
    std::swap(b[col], b[pivot]);
    for (int r = col + 1; r < n; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    double sum = b[r];
    for (int c = r + 1; c < n; ++c) sum -= a[r][c] * b[c];
    b[r] = sum / a[r][r];
  }
}

constexpr int kMaxGrid = 200;

void designBand(NoiseState& s, double step) {
  const double w0 = std::clamp(step, 1e-6, kPiDouble - 1e-3);
  const double alpha = sine(w0) / (2.0 * kBandQ);
  const double a0 = 1.0 + alpha;
  s.bandCoefficients[0] = alpha / a0;
  s.bandCoefficients[1] = -2.0 * cosine(w0) / a0;
  s.bandCoefficients[2] = (1.0 - alpha) / a0;
}

// One biquad of the pair in direct form 1: z holds x1, x2, y1, y2.
inline double biquad(const double* k, double* z, double x) {
  const double y = k[0] * (x - z[1]) - k[1] * z[2] - k[2] * z[3];
  z[1] = z[0];
  z[0] = x;
  z[3] = z[2];
  z[2] = y;
  return y;
}

// The filters' states, coefficients and bits are worked on in copies of their own, which the
// stores to `out` cannot alias, so that they stay in registers between samples.
int32_t bandSamples(NoiseState& s, const double* phase, int32_t count, int32_t* out) {
  int32_t clipped = 0;
  constexpr double kScale = static_cast<double>(kNoiseFullScale) / kBandPeakGain;
  constexpr double kLimit = static_cast<double>(kNoiseFullScale);
  double z[8];
  std::copy(s.band, s.band + 8, z);
  double k[3];
  std::copy(s.bandCoefficients, s.bandCoefficients + 3, k);
  uint64_t bits = s.bits;
  int32_t bitsLeft = s.bitsLeft;
  int32_t i = 0;
  while (i < count) {
    // The centre is read every 64 samples from the phase's last step.
    if (s.count % 64 == 0) {
      double step = phase[i] - (i == 0 ? s.lastPhase : phase[i - 1]);
      if (step < 0.0) step += kTwoPiDouble;
      designBand(s, step);
      std::copy(s.bandCoefficients, s.bandCoefficients + 3, k);
    }
    const int32_t n = std::min(count - i, static_cast<int32_t>(64 - s.count % 64));
    for (const int32_t end = i + n; i < end; ++i) {
      if (bitsLeft == 0) {
        bits = noise::nextRandom(s.random);
        bitsLeft = 64;
      }
      const double x = (bits & 1u) != 0 ? 1.0 : -1.0;
      bits >>= 1;
      --bitsLeft;
      const double y = kernels::roundToInteger(biquad(k, z + 4, biquad(k, z, x)) * kScale);
      const double limited = std::clamp(y, -kLimit, kLimit);
      clipped += limited != y;
      out[i] = static_cast<int32_t>(limited);
    }
    s.count += static_cast<uint32_t>(n);
  }
  if (count > 0) s.lastPhase = phase[count - 1];
  s.bits = bits;
  s.bitsLeft = bitsLeft;
  std::copy(z, z + 8, s.band);
  return clipped;
}

// The energy of the impulse response of direct x + sum w_k s_k, each state s_k stepping
// s += (x - s) (1 - p_k): h(0) = direct + sum a_k, h(n) = sum a_k p_k^n with a_k = w_k (1 - p_k),
// so the energy is h(0)^2 + sum over k and l of a_k a_l p_k p_l / (1 - p_k p_l).
double bankEnergy(const double* p, const double* w, double direct, int poles) {
  double first = direct;
  for (int k = 0; k < poles; ++k) first += w[k] * (1.0 - p[k]);
  double energy = first * first;
  for (int k = 0; k < poles; ++k) {
    for (int l = 0; l < poles; ++l) {
      energy += w[k] * (1.0 - p[k]) * w[l] * (1.0 - p[l]) * p[k] * p[l] / (1.0 - p[k] * p[l]);
    }
  }
  return energy;
}

}  // namespace

uint64_t noiseSeed() {
  return gNoiseSeed;
}

void setNoiseSeed(uint64_t seed) {
  gNoiseSeed = seed;
}

std::optional<uint64_t> parseNoiseSeed(std::string_view text) {
  // from_chars alone would take a leading minus sign or stop at trailing junk.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  uint64_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc{} || end != text.data() + text.size()) return {};
  return seed;
}

void resetNoise(NoiseState& state, uint64_t seed) {
  const NoiseDesign design = state.design;
  state = NoiseState{};
  state.design = design;
  uint64_t x = seed;
  for (uint64_t& word : state.random) word = splitmix64(x);
}

NoiseDesign designNoise(int32_t waveform, int32_t sampleRate) {
  NoiseDesign d;
  d.rate = sampleRate;
  d.waveform = waveform;
  if (sampleRate <= 0) return d;
  const bool pink = waveform == static_cast<int32_t>(WaveformKind::Pink);
  const double rate = sampleRate;
  double p[kMaxNoisePoles];
  for (double hz = pink ? 1.5 : 3.0; hz < 0.5 * rate && d.poles < kMaxNoisePoles;
       hz *= 2.8284271247461903) {
    const double q = std::round((1.0 - exponential(-kTwoPiDouble * hz / rate)) * 0x1p31);
    d.pole[d.poles] = static_cast<int64_t>(std::clamp(q, 1.0, 0x1p31 - 1.0));
    p[d.poles] = 1.0 - static_cast<double>(d.pole[d.poles]) * 0x1p-31;
    ++d.poles;
  }
  // The grid: twelve points an octave from 10 Hz to 0.47 of the rate.
  const int n = d.poles + 1;
  Complex basis[kMaxGrid][kMaxNoisePoles + 1];
  double target[kMaxGrid];
  Complex direction[kMaxGrid];  // the phase the fit aims at, as a unit vector
  int points = 0;
  for (double hz = 10.0; hz <= 0.48 * rate && points < kMaxGrid; hz *= 1.0594630943592953) {
    const double w = kTwoPiDouble * hz / rate;
    const double c = cosine(w);
    const double s = sine(w);
    for (int k = 0; k < d.poles; ++k) basis[points][k] = onePole(p[k], c, s);
    basis[points][d.poles] = {1.0, 0.0};
    target[points] = pink ? 1.0 / std::sqrt(hz) : 1.0 / hz;
    direction[points] =
        pink ? Complex{0.7071067811865476, -0.7071067811865476} : Complex{0.0, -1.0};
    ++points;
  }
  double weight[kMaxNoisePoles + 1] = {};
  // Magnitude fit: a linear least-squares fit to the target with the phase of the last fit,
  // relative errors weighted alike.
  for (int iteration = 0; iteration < 40; ++iteration) {
    double a[kMaxNoisePoles + 1][kMaxNoisePoles + 1] = {};
    double b[kMaxNoisePoles + 1] = {};
    for (int j = 0; j < points; ++j) {
      const double w = 1.0 / (target[j] * target[j]);
      const double tr = target[j] * direction[j].re;
      const double ti = target[j] * direction[j].im;
      for (int k = 0; k < n; ++k) {
        const Complex& bk = basis[j][k];
        for (int l = 0; l < n; ++l) {
          const Complex& bl = basis[j][l];
          a[k][l] += w * (bk.re * bl.re + bk.im * bl.im);
        }
        b[k] += w * (bk.re * tr + bk.im * ti);
      }
    }
    solve(a, b, n);
    for (int k = 0; k < n; ++k) weight[k] = b[k];
    for (int j = 0; j < points; ++j) {
      Complex h;
      for (int k = 0; k < n; ++k) {
        h.re += weight[k] * basis[j][k].re;
        h.im += weight[k] * basis[j][k].im;
      }
      const double magnitude = std::sqrt(h.re * h.re + h.im * h.im);
      if (magnitude > 0.0) direction[j] = {h.re / magnitude, h.im / magnitude};
    }
  }
  // Scaled so that the bank's RMS, from the energy of its impulse response, is the stated one.
  const double energy = bankEnergy(p, weight, weight[d.poles], d.poles);
  const double scale =
      energy > 0.0 ? kNoiseRms / std::sqrt(energy) * std::ldexp(1.0, kNoiseWeightBits) : 0.0;
  for (int k = 0; k < d.poles; ++k)
    d.weight[k] = static_cast<int64_t>(std::round(weight[k] * scale));
  d.direct = static_cast<int64_t>(std::round(weight[d.poles] * scale));
  return d;
}

double noiseDesignMagnitude(const NoiseDesign& d, double hz) {
  const double w = kTwoPiDouble * hz / d.rate;
  const double c = cosine(w);
  const double s = sine(w);
  Complex h{static_cast<double>(d.direct), 0.0};
  for (int k = 0; k < d.poles; ++k) {
    const Complex b = onePole(1.0 - static_cast<double>(d.pole[k]) * 0x1p-31, c, s);
    h.re += static_cast<double>(d.weight[k]) * b.re;
    h.im += static_cast<double>(d.weight[k]) * b.im;
  }
  return std::ldexp(std::sqrt(h.re * h.re + h.im * h.im), -kNoiseWeightBits);
}

double bandImpulseSum(double centre) {
  NoiseState s;
  designBand(s, kTwoPiDouble * centre);
  const double w0 = std::clamp(kTwoPiDouble * centre, 1e-6, kPiDouble - 1e-3);
  const auto samples = static_cast<int64_t>(60.0 * 2.0 * kBandQ / w0) + 100;
  double sum = 0.0;
  for (int64_t i = 0; i < samples; ++i) {
    const double x = i == 0 ? 1.0 : 0.0;
    sum += std::fabs(biquad(s.bandCoefficients, s.band + 4, biquad(s.bandCoefficients, s.band, x)));
  }
  return sum;
}

void noiseSamples(int32_t waveform, NoiseState& s, int32_t sampleRate, const double* phase,
                  int32_t count, int32_t* out) {
  switch (waveform) {
    case static_cast<int32_t>(WaveformKind::White):
      for (int32_t i = 0; i < count; ++i) {
        out[i] = static_cast<int32_t>(noise::nextRandom(s.random) >> 40) -
                 static_cast<int32_t>(kNoiseFullScale);
      }
      break;
    case static_cast<int32_t>(WaveformKind::Pink):
    case static_cast<int32_t>(WaveformKind::Brown):
      if (s.design.rate != sampleRate || s.design.waveform != waveform)
        s.design = designNoise(waveform, sampleRate);
      gClipped.fetch_add(static_cast<uint64_t>(noise::bankSamples(s, count, out)),
                         std::memory_order_relaxed);
      break;
    case static_cast<int32_t>(WaveformKind::Band):
      gClipped.fetch_add(static_cast<uint64_t>(bandSamples(s, phase, count, out)),
                         std::memory_order_relaxed);
      break;
    default:
      for (int32_t i = 0; i < count; ++i) out[i] = 0;
      return;
  }
  gMade.fetch_add(static_cast<uint64_t>(count), std::memory_order_relaxed);
}

NoiseCounts noiseCounts() {
  return {gMade.load(std::memory_order_relaxed), gClipped.load(std::memory_order_relaxed)};
}

NoiseScale noiseScaleOf(float amplitude) {
  int exponent = 0;
  const float mantissa = std::frexp(amplitude, &exponent);
  // Factors no level gives (the plan is made for every waveform, from whatever state it is
  // handed): silence rather than a shift or a conversion outside the arithmetic's range.
  if (!std::isfinite(amplitude) || exponent > 32) return NoiseScale{};
  const auto m = static_cast<int64_t>(std::ldexp(mantissa, 24));
  return NoiseScale{32767 * m, kNoiseFullScaleBits + 24 - exponent};
}

long double noiseExact(float amplitude, int32_t n) {
  return static_cast<long double>(n) * 32767.0L * amplitude /
         static_cast<long double>(kNoiseFullScale);
}

}  // namespace quor
