// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the synchronized sweep and quorgen ir, each against its target:
//  - a 20 Hz to 20 kHz sweep of 10 s at 48000 samples/s convolved with its inverse: one peak of
//    1 at the sweep's last sample, and a spectrum flat within +-0.5 dB from 40 Hz to 16 kHz;
//  - the same sweep at 96000 samples/s through x + 0.1 x^2 and the three taps 0.6, 0.3, -0.1,
//    recorded and given to quorgen ir: the taps' magnitude response within +-0.2 dB from 40 Hz
//    to 16 kHz, and the second harmonic's response at L ln 2 before the linear one, +-1
//    sample. At 48000 samples/s the square of a tone above 12 kHz would fold back below the
//    Nyquist frequency as a falling sweep, which no deconvolution puts in its place;
//  - the wall time of quorgen ir of 10 s of sweep at 48000 samples/s: target under 1 s.
// Usage: quor_sweep_response_bench QUORGEN WORK_FOLDER
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "ImpulseResponse.h"

namespace {

using quor::tools::convolved;
using quor::tools::Recording;

const std::string kSweep = " --ess --init 20 --final 20000 --period 10 --bandwidth ";

std::vector<double> samplesOf(const std::string& file) {
  Recording recording;
  std::string error;
  if (!quor::tools::readRecording(file, recording, error)) {
    std::cerr << error << "\n";
    std::exit(1);
  }
  return recording.samples;
}

// The magnitude in dB of x's spectrum at `hertz`, x zero-padded to `size` samples.
std::vector<double> magnitudes(const std::vector<double>& x, size_t size,
                               const std::vector<double>& hertz, int rate) {
  std::vector<double> in(size, 0.0);
  std::copy(x.begin(), x.begin() + static_cast<ptrdiff_t>(std::min(x.size(), size)), in.begin());
  std::vector<std::complex<double>> out(size / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(size), in.data(),
                                        reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> db;
  for (double f : hertz) {
    const auto bin = static_cast<size_t>(std::lround(f * static_cast<double>(size) / rate));
    db.push_back(20 * std::log10(std::abs(out[bin])));
  }
  return db;
}

std::vector<double> band() {
  std::vector<double> hertz;
  for (double f = 40; f <= 16000; f *= std::pow(2.0, 1.0 / 24)) hertz.push_back(f);
  hertz.push_back(16000);
  return hertz;
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pclose(pipe) != 0) {
    std::cerr << "failed: " << command << "\n" << out;
    std::exit(1);
  }
  return out;
}

const char* verdict(bool met) {
  return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quor_sweep_response_bench QUORGEN WORK_FOLDER\n";
    return 2;
  }
  const std::string quorgen = argv[1], work = argv[2];
  // The sweep at the rate of `bandwidth`, in float, with its inverse.
  const auto render = [&](const char* bandwidth) {
    run(quorgen + " render --sweep --float" + kSweep + bandwidth + " --inverse " + work +
        "/inverse.wav -o " + work + "/sweep.wav 2>/dev/null");
    return samplesOf(work + "/sweep.wav");
  };
  // quorgen ir of `y` as a recording of the sweep, timed; answers what it printed.
  double seconds = 0;
  const auto ir = [&](const std::vector<double>& y, int rate, const char* bandwidth) {
    std::string error;
    if (!quor::tools::writeFloatWav(work + "/recording.wav", y, rate, error)) {
      std::cerr << error << "\n";
      std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string said = run(quorgen + " ir " + work + "/recording.wav" + kSweep + bandwidth +
                                 " -o " + work + "/ir.wav");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return said;
  };
  const double taps[] = {0.6, 0.3, -0.1};
  // The sweep through a memoryless distortion (or none), then the taps, with a second after it.
  const auto recorded = [&taps](const std::vector<double>& x, int rate, double square) {
    std::vector<double> y(x.size() + static_cast<size_t>(rate), 0.0);
    for (size_t n = 0; n < x.size(); ++n) {
      const double d = x[n] + square * x[n] * x[n];
      for (size_t k = 0; k < 3; ++k) y[n + k] += taps[k] * d;
    }
    return y;
  };

  std::vector<double> x = render("24000");
  const std::vector<double> inverse = samplesOf(work + "/inverse.wav");
  const std::vector<double> both = convolved(x, inverse);
  const auto peak = std::max_element(
      both.begin(), both.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  const auto at = static_cast<size_t>(peak - both.begin());
  const std::vector<double> hertz = band();
  const size_t transform = 1 << 21;
  const std::vector<double> around(both.begin() + static_cast<ptrdiff_t>(at - x.size() / 2),
                                   both.begin() + static_cast<ptrdiff_t>(at + x.size() / 2));
  const std::vector<double> flat = magnitudes(around, transform, hertz, 48000);
  const double centre = magnitudes(around, transform, {894.4}, 48000)[0];
  double flatness = 0;
  for (double db : flat) flatness = std::max(flatness, std::fabs(db - centre));
  std::printf(
      "sweep * inverse, 20 Hz to 20 kHz in 10 s at 48000 samples/s: peak %.6f at "
      "sample %zu (the sweep's last: %zu)\n",
      *peak, at, x.size() - 1);
  std::printf("  spectrum 40 Hz to 16 kHz within +-%.3f dB of 894 Hz (target +-0.5) %s\n", flatness,
              verdict(flatness <= 0.5 && at == x.size() - 1));
  ir(recorded(x, 48000, 0.0), 48000, "24000");
  std::printf("quorgen ir of 10 s at 48000 samples/s: %.3f s wall (target < 1 s) %s\n", seconds,
              verdict(seconds < 1.0));

  x = render("48000");
  const std::string said = ir(recorded(x, 96000, 0.1), 96000, "48000");
  std::smatch match;
  std::regex_search(said, match, std::regex("linear response at sample ([0-9]+)"));
  const auto linear = static_cast<size_t>(std::stol(match[1]));
  std::regex_search(said, match, std::regex("harmonic 2 at sample ([0-9.]+)"));
  const double printed = std::stod(match[1]);
  const std::vector<double> response = samplesOf(work + "/ir.wav");

  // The linear response alone: from well after harmonic 2 to well before the file's end.
  const std::vector<double> linearPart(response.begin() + static_cast<ptrdiff_t>(linear - 8192),
                                       response.begin() + static_cast<ptrdiff_t>(linear + 16384));
  const std::vector<double> measured = magnitudes(linearPart, transform, hertz, 96000);
  double worst = 0;
  for (size_t i = 0; i < hertz.size(); ++i) {
    const double w = 2 * M_PI * hertz[i] / 96000;
    std::complex<double> h;
    // The window starts 8192 samples early: the taps' phase does not change the magnitude.
    for (size_t k = 0; k < 3; ++k) h += taps[k] * std::polar(1.0, -w * static_cast<double>(k));
    worst = std::max(worst, std::fabs(measured[i] - 20 * std::log10(std::abs(h))));
  }
  std::printf(
      "quorgen ir of the sweep at 96000 samples/s through x + 0.1 x^2 and taps 0.6 0.3 "
      "-0.1:\n");
  std::printf("  magnitude 40 Hz to 16 kHz within +-%.3f dB of the taps' (target +-0.2) %s\n",
              worst, verdict(worst <= 0.2));

  // Where the second harmonic's response lies against the linear one: the centre of each
  // one's energy. The harmonic's response is a quarter turn out of phase, its energy the same
  // on either side of its time, and the taps shift both alike.
  const auto centreOf = [&response](double near) {
    double sum = 0, weighted = 0;
    for (long k = -32; k <= 32; ++k) {
      const auto n = static_cast<size_t>(std::lround(near) + k);
      sum += response[n] * response[n];
      weighted += static_cast<double>(n) * response[n] * response[n];
    }
    return weighted / sum;
  };
  const double lead = 139200 * std::log(2.0);  // L = 1.45 s
  const double apart = centreOf(static_cast<double>(linear)) - centreOf(printed);
  std::printf(
      "  second harmonic's response %.2f samples before the linear one, L ln 2 = %.2f "
      "(printed at %.1f): %+.2f samples (target +-1) %s\n",
      apart, lead, printed, apart - lead, verdict(std::fabs(apart - lead) <= 1));
  return 0;
}
