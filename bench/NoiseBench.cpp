// SPDX-License-Identifier: GPL-3.0-or-later
// The noises' spectra, measured on 60 s renders as the fill writes them (float samples) at
// 48000 and 96000 samples per second: the power in each third-octave band from 20 Hz to 20 kHz
// (Welch, Hann windows of 65536 samples overlapping by half, FFTW), its worst deviation from
// the noise's slope (white 0, pink -3.01, brown -6.02 dB per octave, the line's level fitted),
// and band noise's bands one octave either side of its 1000 Hz centre. Targets: +-0.5 dB for
// white and pink, +-1 dB for brown, at least 30 dB down for band noise.
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Noise.h"
#include "SampleSynthesis.h"

namespace {

constexpr int kWindow = 65536;

std::vector<float> render(int waveform, int rate, int seconds) {
  quor::WorkingValues v;
  v.SampleRate = rate;
  v.SamplesPerPeriod = seconds * rate;
  v.NormInitFreq = static_cast<float>(1000.0L / rate);
  v.PhaseIncrement = static_cast<double>(v.NormInitFreq * 2.0L * quor::kPi);
  v.AmplitudeFactor = 1.0f;
  quor::resetNoise(v.Noise, quor::kDefaultNoiseSeed);
  std::vector<float> samples(static_cast<size_t>(v.SamplesPerPeriod));
  const quor::FillInputs in{waveform, false, false, 32};
  constexpr int32_t kBuffer = 16384;
  for (size_t first = 0; first < samples.size(); first += kBuffer / 4) {
    const size_t count = std::min<size_t>(kBuffer / 4, samples.size() - first);
    quor::FillBuffer(v, in, reinterpret_cast<uint8_t*>(samples.data() + first),
                     static_cast<int32_t>(4 * count));
  }
  return samples;
}

// Power density per bin, averaged over the windows.
std::vector<double> spectrum(const std::vector<float>& x) {
  std::vector<double> in(kWindow);
  std::vector<fftw_complex> out(kWindow / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(kWindow, in.data(), out.data(), FFTW_ESTIMATE);
  std::vector<double> power(kWindow / 2 + 1, 0.0);
  int windows = 0;
  for (size_t first = 0; first + kWindow <= x.size(); first += kWindow / 2) {
    for (int i = 0; i < kWindow; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kWindow);
      in[i] = x[first + i] * hann;
    }
    fftw_execute(plan);
    for (int k = 0; k <= kWindow / 2; ++k)
      power[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    ++windows;
  }
  fftw_destroy_plan(plan);
  for (double& p : power) p /= windows;
  return power;
}

// Mean density of the bins in [low, high) Hz, in dB.
double bandLevel(const std::vector<double>& power, int rate, double low, double high) {
  const double binWidth = static_cast<double>(rate) / kWindow;
  double sum = 0.0;
  int bins = 0;
  for (int k = static_cast<int>(std::ceil(low / binWidth)); k * binWidth < high; ++k) {
    sum += power[k];
    ++bins;
  }
  return 10.0 * std::log10(sum / bins);
}

}  // namespace

int main() {
  bool met = true;
  const char* names[] = {"white", "pink", "brown", "band"};
  for (int rate : {48000, 96000}) {
    for (int waveform = 3; waveform <= 6; ++waveform) {
      const std::vector<float> x = render(waveform, rate, 60);
      double square = 0.0;
      float peak = 0.0f;
      for (float s : x) {
        square += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
      }
      const double rms = 10.0 * std::log10(square / x.size());
      const std::vector<double> power = spectrum(x);
      const double edge = std::pow(2.0, 1.0 / 6.0);
      std::printf("%6d /s  %-5s  RMS %6.1f dBFS  peak %6.1f dBFS  ", rate, names[waveform - 3], rms,
                  20.0 * std::log10(peak));
      bool ok = false;
      if (waveform == 6) {
        const double centre = bandLevel(power, rate, 1000.0 / edge, 1000.0 * edge);
        const double below = centre - bandLevel(power, rate, 500.0 / edge, 500.0 * edge);
        const double above = centre - bandLevel(power, rate, 2000.0 / edge, 2000.0 * edge);
        ok = below >= 30.0 && above >= 30.0;
        std::printf("one octave down %5.1f dB, up %5.1f dB (target >= 30)", below, above);
      } else {
        const double slope = waveform == 3 ? 0.0 : waveform == 4 ? -3.0103 : -6.0206;
        std::vector<double> residual;
        for (int band = -17; band <= 13; ++band) {
          const double centre = 1000.0 * std::pow(2.0, band / 3.0);
          residual.push_back(bandLevel(power, rate, centre / edge, centre * edge) -
                             slope * band / 3.0);
        }
        double mean = 0.0;
        for (double r : residual) mean += r / residual.size();
        double worst = 0.0;
        for (double r : residual) worst = std::max(worst, std::fabs(r - mean));
        const double target = waveform == 5 ? 1.0 : 0.5;
        ok = worst <= target;
        std::printf("worst third-octave deviation %4.2f dB (target <= %.1f)", worst, target);
      }
      met = met && ok;
      std::printf(" %s\n", ok ? "met" : "NOT MET");
    }
  }
  return met ? 0 : 1;
}
