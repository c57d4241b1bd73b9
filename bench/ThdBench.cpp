// SPDX-License-Identifier: GPL-3.0-or-later
// THD+N of a 997 Hz sine at level 99, 48000 samples per second, over four seconds, at 16 and
// 24 bits and in float, exactly as a render holds it. The fundamental is fitted by least
// squares at the frequency the engine plays (its normalised frequency is a float32, so 997 Hz
// is off by some 10^-5 Hz: whole seconds are not whole cycles, and a plain FFT would leak some
// -70 dB around the peak). What the fit leaves is distortion and noise: its power against the
// fundamental's is THD+N; an FFT of it (FFTW, rectangular window) finds the strongest harmonic.
#include <fftw3.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "SampleSynthesis.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 4;
constexpr int32_t kSamples = kRate * kSeconds;
constexpr long double kFrequency = 997.0L;

quor::WorkingValues tone() {
  quor::WorkingValues v;
  v.SampleRate = kRate;
  v.SamplesPerPeriod = kSamples;
  v.NormInitFreq = static_cast<float>(kFrequency / kRate);
  v.NormFinalFreq = v.NormInitFreq;
  v.PhaseIncrement = static_cast<double>(v.NormInitFreq * 2.0L * quor::kPi);
  v.AmplitudeFactor = static_cast<float>(powl(10.0L, (99.0L - 100.0L) / 20.0L));
  return v;
}

// The render's samples, full scale 1.
std::vector<double> render(int32_t bits, double& increment) {
  quor::WorkingValues v = tone();
  increment = v.PhaseIncrement;
  const quor::SlotFormat format = quor::slotFormatOf(bits);
  const int32_t width = quor::slotBytes(format);
  std::vector<uint8_t> bytes(static_cast<size_t>(kSamples * width));
  const quor::FillInputs in{0, false, false, bits};
  quor::FillBuffer(v, in, bytes.data(), static_cast<int32_t>(bytes.size()));
  std::vector<double> samples(kSamples);
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint8_t* b = &bytes[i * static_cast<size_t>(width)];
    if (format == quor::SlotFormat::Float) {
      float f;
      std::memcpy(&f, b, sizeof f);
      samples[i] = f;
    } else if (format == quor::SlotFormat::TwentyFour) {
      const auto u = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16);
      samples[i] = (static_cast<int32_t>(u << 8) >> 8) / 8388608.0;
    } else {
      samples[i] = static_cast<int16_t>(b[0] | b[1] << 8) / 32768.0;
    }
  }
  return samples;
}

struct Measured {
  double thdn = 0;       // dB
  double harmonic = 0;   // strongest of harmonics 2 to 10, dB below the fundamental
};

Measured measure(const std::vector<double>& x, double increment) {
  // Least squares of a sin + b cos + c, the phase of sample n being (n + 1) increment.
  long double m[3][3] = {}, r[3] = {};
  std::vector<std::array<double, 3>> basis(x.size());
  for (size_t n = 0; n < x.size(); ++n) {
    const long double phase = static_cast<long double>(n + 1) * increment;
    basis[n] = {static_cast<double>(sinl(phase)), static_cast<double>(cosl(phase)), 1.0};
    for (int i = 0; i < 3; ++i) {
      r[i] += basis[n][i] * static_cast<long double>(x[n]);
      for (int j = 0; j < 3; ++j) m[i][j] += static_cast<long double>(basis[n][i]) * basis[n][j];
    }
  }
  // Gaussian elimination of the 3x3 system.
  for (int k = 0; k < 3; ++k) {
    for (int i = k + 1; i < 3; ++i) {
      const long double f = m[i][k] / m[k][k];
      for (int j = k; j < 3; ++j) m[i][j] -= f * m[k][j];
      r[i] -= f * r[k];
    }
  }
  long double c[3];
  for (int i = 2; i >= 0; --i) {
    long double s = r[i];
    for (int j = i + 1; j < 3; ++j) s -= m[i][j] * c[j];
    c[i] = s / m[i][i];
  }
  std::vector<double> residual(x.size());
  long double fundamental = 0, rest = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    const long double fit = c[0] * basis[n][0] + c[1] * basis[n][1];
    residual[n] = static_cast<double>(x[n] - fit - c[2]);
    fundamental += fit * fit;
    rest += static_cast<long double>(residual[n]) * residual[n];
  }
  Measured result;
  result.thdn = static_cast<double>(10.0L * log10l(rest / fundamental));

  const int bins = kSamples / 2 + 1;
  fftw_complex* spectrum = fftw_alloc_complex(static_cast<size_t>(bins));
  fftw_plan plan =
      fftw_plan_dft_r2c_1d(kSamples, residual.data(), spectrum, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
  fftw_execute(plan);
  // A harmonic's power, its neighbours included for what little its frequency's offset leaks.
  double strongest = 0;
  for (int h = 2; h <= 10; ++h) {
    const auto centre = static_cast<int>(std::lround(h * kFrequency * kSeconds));
    if (centre + 2 >= bins) break;
    double power = 0;
    for (int k = centre - 2; k <= centre + 2; ++k)
      power += spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1];
    strongest = std::max(strongest, power);
  }
  fftw_destroy_plan(plan);
  fftw_free(spectrum);
  // |X_k|^2 of a sine of amplitude A over N samples is (A N / 2)^2; the fundamental's mean
  // power A^2 / 2 gives its spectral peak as 2 * mean power * N^2 / 4.
  const double peak =
      static_cast<double>(fundamental / x.size()) * static_cast<double>(kSamples) * kSamples / 2;
  result.harmonic = 10.0 * std::log10(std::max(strongest, 1e-300) / peak);
  return result;
}

}  // namespace

int main() {
  struct Row {
    const char* name;
    int32_t bits;
    double target;  // dB; 0: shown for comparison only
  };
  const Row rows[] = {{"16 bit", 16, 0}, {"24 bit", 24, -135}, {"32 float", 32, -140}};
  std::printf("THD+N of 997 Hz at level 99, %d samples/s, %d s (sine fit, FFTW for harmonics):\n",
              kRate, kSeconds);
  bool met = true;
  for (const Row& row : rows) {
    double increment = 0;
    const std::vector<double> samples = render(row.bits, increment);
    const Measured m = measure(samples, increment);
    if (row.target == 0) {
      std::printf("  %-9s THD+N %7.1f dB   strongest harmonic %7.1f dB   (16-bit theory about "
                  "-98 dB)\n",
                  row.name, m.thdn, m.harmonic);
      continue;
    }
    const bool ok = m.thdn <= row.target;
    met = met && ok;
    std::printf("  %-9s THD+N %7.1f dB   strongest harmonic %7.1f dB   (target <= %.0f dB) %s\n",
                row.name, m.thdn, m.harmonic, row.target, ok ? "met" : "NOT MET");
  }
  return met ? 0 : 1;
}
