// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "QuorgenOptions.h"
#include "ToneControls.h"
#include "WorkingValues.h"

namespace quor::tools {

// --sweep-fade into the working values, which the apply leaves alone.
void takeSweepFade(const QuorgenRequest& request, WorkingValues& values);

// L and where harmonics 2 to 5 land, for standard error after a synchronized sweep.
void describeSynchronizedSweep(const WorkingValues& values, std::ostream& out);

// The report's figures of the synchronized sweep that the window's sweep fields give: L in
// seconds and samples, f1 L in cycles, the period in samples and where harmonics 2 to 5 land,
// in samples ahead of the linear response; null when they give none.
nlohmann::ordered_json synchronizedSweepFigures(const ToneControls& controls);

// The inverse filter of the synchronized sweep of `values` as a mono float WAV that replaces
// `fileName` whole, or nothing with `error` set.
bool writeInverse(const std::string& fileName, const WorkingValues& values, int32_t waveform,
                  std::string& error);

// The linear convolution of two signals, through FFTW.
std::vector<double> convolved(const std::vector<double>& a, const std::vector<double>& b);

// The impulse response that a recording of `sweep` gives: the recording's spectrum divided by
// the sweep's, regularised outside the band `lowest` to `highest` (cycles per sample), lag 0 at
// sample `before` and the lags before it ahead of it, to the recording's end.
std::vector<double> deconvolved(const std::vector<double>& recording,
                                const std::vector<double>& sweep, double lowest, double highest,
                                size_t before);

// The samples of a sound file's first channel, its rate and channel count.
struct Recording {
  std::vector<double> samples;
  int rate = 0;
  int channels = 0;
};
bool readRecording(const std::string& fileName, Recording& recording, std::string& error);

// Writes `samples` as a mono 32-bit float WAV at `rate`, replacing `fileName` whole.
bool writeFloatWav(const std::string& fileName, const std::vector<double>& samples, int rate,
                   std::string& error);

// quorgen ir: the impulse response of a recording of the request's synchronized sweep.
// Prints where the linear response and the harmonics lie; answers the exit status.
int irCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err);

}  // namespace quor::tools
