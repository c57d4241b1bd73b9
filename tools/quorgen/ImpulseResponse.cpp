// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpulseResponse.h"

#include <fftw3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <iomanip>
#include <sstream>

#include "Conversions.h"
#include "ExponentialSweep.h"
#include "FileErrorText.h"
#include "MemoryControls.h"
#include "NoteName.h"
#include "QuorgenChecks.h"
#include "QuorgenSetup.h"
#include "ReplaceTarget.h"
#include "SimulatedWaveOut.h"
#include "SndfileLibrary.h"
#include "ToneEngine.h"
#include "ToneError.h"
#include "ToneOutputAdapter.h"
#include "ToneParameters.h"

namespace quor::tools {

namespace {

// Exit statuses that irCommand answers: kUsage when the window setup or the frequencies are
// refused, kFailed when the recording or the output file fails; 0 is answered on success.
constexpr int kUsage = 2, kFailed = 1;
// The highest harmonic whose lead is printed and put into the JSON figures; each loop below runs m
// from 2 up to it.
constexpr int kLastHarmonic = 5;

// The smallest length from n up whose only prime factors are 2, 3, 5 and 7, which FFTW
// transforms fastest.
size_t transformLength(size_t n) {
  // Starting at 1 when n is 0 keeps m away from 0, which every p divides forever. For example, n =
  // 11 tries 11 (rest 11) and then 12 = 2·2·3 (rest 1), so the answer is 12.
  for (size_t m = std::max<size_t>(n, 1);; ++m) {
    size_t rest = m;
    for (size_t p : {2, 3, 5, 7})
      while (rest % p == 0) rest /= p;
    if (rest == 1) return m;
  }
}

// L and the harmonic leads are fractional sample counts, so they are printed fixed with one
// decimal: 1234.567 prints as 1234.6.
std::string sampleText(long double samples) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << static_cast<double>(samples);
  return text.str();
}

}  // namespace

// Only when --sweep-fade was given; without it, the fade milliseconds already in Synchronized stay
// as they are.
void takeSweepFade(const QuorgenRequest& request, WorkingValues& values) {
  if (!request.sweepFade) return;
  values.Synchronized.FadeInMs = request.sweepFade->first;
  values.Synchronized.FadeOutMs = request.sweepFade->second;
}

void describeSynchronizedSweep(const WorkingValues& v, std::ostream& out) {
  const SynchronizedSweepValues& s = v.Synchronized;
  // Rate holds L in samples, so dividing it by the sample rate gives L in seconds.
  // setprecision(10) stays on the stream, so Cycles and SamplesPerPeriod also print with ten
  // digits.
  out << "quorgen: synchronized sweep: L = " << std::setprecision(10)
      << static_cast<double>(s.Rate / v.SampleRate) << " s (" << sampleText(s.Rate)
      << " samples; f1 L = " << s.Cycles << " cycles), " << v.SamplesPerPeriod
      << " samples; harmonics ahead of the linear response (L ln m):";
  // Harmonics 2 to kLastHarmonic, a comma before each but the first, each lead in samples as
  // harmonicLead gives it.
  for (int m = 2; m <= kLastHarmonic; ++m)
    out << (m == 2 ? " " : ", ") << m << ": " << sampleText(harmonicLead(s, m));
  out << " samples\n";
}

namespace {

// The spectrum of x zero-padded to `size` samples, the half that a real signal needs.
std::vector<std::complex<double>> spectrumOf(const std::vector<double>& x, size_t size) {
  // Zeros pad x out to the transform length. An x longer than size is cut at size, so the copy
  // never writes past padded.
  std::vector<double> padded(size, 0.0);
  std::copy(x.begin(), x.begin() + static_cast<ptrdiff_t>(std::min(x.size(), size)),
            padded.begin());
  // A real-to-complex transform of size samples fills size / 2 + 1 bins (12 samples give 7); the
  // other bins are conjugates of these and are not stored.
  std::vector<std::complex<double>> spectrum(size / 2 + 1);
  // FFTW_ESTIMATE plans without trial transforms, so planning leaves padded's samples intact. Each
  // call plans for its own size and destroys the plan after one execution.
  fftw_plan plan =
      fftw_plan_dft_r2c_1d(static_cast<int>(size), padded.data(),
                           reinterpret_cast<fftw_complex*>(spectrum.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return spectrum;
}

// The signal of `size` samples whose spectrum is `spectrum` (which the transform overwrites).
std::vector<double> signalOf(std::vector<std::complex<double>>& spectrum, size_t size) {
  std::vector<double> signal(size);
  // FFTW's complex-to-real transform overwrites its input array, which is why spectrum is taken by
  // non-const reference and must not be reused by the caller.
  fftw_plan plan =
      fftw_plan_dft_c2r_1d(static_cast<int>(size), reinterpret_cast<fftw_complex*>(spectrum.data()),
                           signal.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  // FFTW leaves both directions unnormalised, so a forward then inverse transform multiplies by
  // size; dividing here makes signalOf undo spectrumOf exactly.
  const double scale = 1.0 / static_cast<double>(size);
  for (double& sample : signal) sample *= scale;
  return signal;
}

}  // namespace

nlohmann::ordered_json synchronizedSweepFigures(const ToneControls& controls) {
  // The sample rate follows from the bandwidth item that the controls' FSList text holds.
  const int32_t rate = sampleRateOfBandwidth(controls.text(Control::FSList));
  std::optional<SynchronizedSweepShape> shape;
  // A ToneError from reading the texts or from synchronizedSweepShape is caught and dropped: shape
  // stays empty and the function answers null.
  try {
    shape = synchronizedSweepShape(FrequencyToFloat(controls.text(Control::fInit)),
                                   FrequencyToFloat(controls.text(Control::fFinal)),
                                   LenientInteger(controls.text(Control::Duration)), rate);
  } catch (const ToneError&) {
  }
  if (!shape) return nullptr;
  // Only Cycles and Rate are copied from the shape before harmonicLead is asked for each
  // harmonic's lead.
  SynchronizedSweepValues sweep;
  sweep.Cycles = shape->cycles;
  sweep.Rate = shape->rate;
  // Made an object explicitly, so leads is a JSON object keyed "2" to "5" rather than null.
  nlohmann::ordered_json leads = nlohmann::ordered_json::object();
  for (int m = 2; m <= kLastHarmonic; ++m)
    leads[std::to_string(m)] = static_cast<double>(harmonicLead(sweep, m));
  // The shape's rate is L in samples; divided by the sample rate it gives L_seconds. ordered_json
  // keeps the keys in the order written.
  return {{"L_seconds", static_cast<double>(shape->rate / rate)},
          {"L_samples", static_cast<double>(shape->rate)},
          {"cycles", shape->cycles},
          {"samples", shape->samples},
          {"harmonic_leads", leads}};
}

std::vector<double> convolved(const std::vector<double>& a, const std::vector<double>& b) {
  // An empty input gives an empty result; with both inputs empty, the size computation below would
  // wrap round from 0 - 1.
  if (a.empty() || b.empty()) return {};
  // The full linear convolution has a.size() + b.size() - 1 samples: 3 and 4 samples give 6. A
  // transform at least that long keeps the circular wrap off every one of them.
  const size_t n = a.size() + b.size() - 1;
  const size_t size = transformLength(n);
  std::vector<std::complex<double>> product = spectrumOf(a, size);
  const std::vector<std::complex<double>> other = spectrumOf(b, size);
  // Bin-by-bin multiplication is circular convolution in time, which equals the linear convolution
  // here because size is at least n.
  for (size_t k = 0; k < product.size(); ++k) product[k] *= other[k];
  std::vector<double> result = signalOf(product, size);
  // The samples past n are only the padding's zeros and are dropped.
  result.resize(n);
  return result;
}

std::vector<double> deconvolved(const std::vector<double>& recording,
                                const std::vector<double>& sweep, double lowest, double highest,
                                size_t before) {
  // The circle has room for the recording, the sweep and the before lags moved ahead of lag 0, so
  // the lags taken from the circle's end are not overlaid by the response after lag 0.
  const size_t size = transformLength(recording.size() + sweep.size() + before);
  std::vector<std::complex<double>> response = spectrumOf(recording, size);
  const std::vector<std::complex<double>> stimulus = spectrumOf(sweep, size);
  // largest is the peak power |S(k)|² over the sweep's bins; it scales the regularising floor of
  // every bin.
  double largest = 0;
  for (const auto& bin : stimulus) largest = std::max(largest, std::norm(bin));
  for (size_t k = 0; k < response.size(); ++k) {
    // Bin k of a size-point transform lies at k / size cycles per sample, the unit of lowest and
    // highest: bin 100 of 4000 is 0.025.
    const double cycles = static_cast<double>(k) / static_cast<double>(size);
    // Within the band a trace of regularisation, beyond it as much as the sweep's loudest:
    // there the sweep brings almost nothing and the quotient would be noise.
    const double floor = (cycles >= lowest && cycles <= highest ? 1e-9 : 1.0) * largest;
    // Multiplying by conj(S) / (|S|² + floor) divides by S where |S|² far exceeds the floor, and
    // drives the quotient towards zero where it does not.
    response[k] *= std::conj(stimulus[k]) / (std::norm(stimulus[k]) + floor);
  }
  const std::vector<double> circular = signalOf(response, size);
  // The harmonics lie before lag 0, at the end of the circle.
  std::vector<double> result(recording.size() + before);
  // Result index k reads circular lag k - before, wrapped. k = 0 reads circular[size - before],
  // the first of the last before samples, and k = before reads lag 0; adding size first keeps the
  // unsigned index from going below zero.
  for (size_t k = 0; k < result.size(); ++k) result[k] = circular[(k + size - before) % size];
  return result;
}

bool readRecording(const std::string& fileName, Recording& recording, std::string& error) {
  // A null library returns false with error as the lookup left it.
  const audio::SndfileLibrary* sf = audio::sndfileLibrary(error);
  if (sf == nullptr) return false;
  // A device or a pipe is refused before the library is asked to open it.
  if (isDeviceOrPipe(fileName)) {
    error = fileName + ": not a sound file but a device or a pipe";
    return false;
  }
  SF_INFO info{};
  SNDFILE* file = sf->open(fileName.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    error = fileName + ": " + sf->errorText(nullptr);
    return false;
  }
  recording.rate = info.samplerate;
  recording.channels = info.channels;
  // Cleared so that a Recording that already held samples ends up with only this file's.
  recording.samples.clear();
  // A block of 4096 interleaved frames, each of info.channels doubles.
  std::vector<double> frames(static_cast<size_t>(4096) * static_cast<size_t>(info.channels));
  for (;;) {
    const sf_count_t got = sf->readFramesDouble(file, frames.data(), 4096);
    // A read of no frames ends the loop at the end of the file; a negative count ends it too.
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i)
      recording.samples.push_back(frames[static_cast<size_t>(i * info.channels)]);
  }
  sf->close(file);
  return true;
}

bool writeFloatWav(const std::string& fileName, const std::vector<double>& samples, int rate,
                   std::string& error) {
  const audio::SndfileLibrary* sf = audio::sndfileLibrary(error);
  if (sf == nullptr) return false;
  // The samples go through pending's descriptor, and fileName is taken only after the write and
  // the close have both succeeded.
  ReplaceTarget target;
  if (const int failure = findReplaceTarget(fileName, target); failure != 0) {
    // notAFile names what stands at fileName when that is not a regular file; otherwise the
    // failure code is turned into text.
    error = target.notAFile.empty() ? fileErrorText(failure, fileName)
                                    : fileName + " is " + target.notAFile + ", not a file";
    return false;
  }
  PendingFile pending;
  if (const int failure = pending.create(target); failure != 0) {
    error = fileErrorText(failure, fileName);
    return false;
  }
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // SF_FALSE leaves the descriptor open when libsndfile closes the file, so pending keeps it.
  SNDFILE* file = sf->openFd(pending.fd(), SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    error = fileName + ": " + sf->errorText(nullptr);
    return false;
  }
  // The file holds 32-bit floats, so the doubles are narrowed before writing.
  const std::vector<float> floats(samples.begin(), samples.end());
  const sf_count_t written =
      sf->writeFloat(file, floats.data(), static_cast<sf_count_t>(floats.size()));
  // A short write takes the library's error for this file. A failed close after a whole write gets
  // its own text, while after a short write the write's error is kept.
  const bool whole = written == static_cast<sf_count_t>(floats.size());
  if (!whole) error = fileName + ": " + sf->errorText(file);
  if (sf->close(file) != 0 && whole) error = fileName + ": the file could not be completed";
  // Either failure returns before finish and takeName, so fileName is left as it was.
  if (!error.empty()) return false;
  // finish runs first. The assignment inside the condition runs takeName only when finish answered
  // 0, so failure then holds the code of whichever step failed.
  if (int failure = pending.finish(target); failure != 0 || (failure = pending.takeName(target))) {
    error = fileErrorText(failure, fileName);
    return false;
  }
  return true;
}

bool writeInverse(const std::string& fileName, const WorkingValues& values, int32_t waveform,
                  std::string& error) {
  // The sweep's samples for this waveform are built from the working values, and their inverse is
  // taken at the sweep's rate.
  const std::vector<double> inverse =
      synchronizedInverse(synchronizedSweepSamples(values, waveform), values.Synchronized.Rate);
  return writeFloatWav(fileName, inverse, values.SampleRate, error);
}

int irCommand(const QuorgenRequest& request, std::ostream& out, std::ostream& err) {
  // The engine works against a simulated wave-out device and in-memory controls; only the working
  // values it sets up are used here.
  audio::SimulatedWaveOut device;
  MemoryControls controls;
  audio::ToneOutputAdapter output(device);
  ToneEngine engine(controls, output);
  // prepareWindow applies the request to the controls and the engine; a non-empty answer is its
  // refusal.
  if (const std::string refused = prepareWindow(request, controls, engine, output, device);
      !refused.empty()) {
    err << "quorgen: " << refused << "\n";
    return kUsage;
  }
  engine.parameters.fEditExit();
  if (const std::string problem = engine.parameters.frequencyProblem(); !problem.empty()) {
    err << "quorgen: " << problem << "\n";
    return kUsage;
  }
  WorkingValues& v = engine.values;
  takeSweepFade(request, v);
  Recording recording;
  if (std::string error; !readRecording(request.script, recording, error)) {
    err << "quorgen: " << error << "\n";
    return kFailed;
  }
  // The sweep is rebuilt at v.SampleRate, so a recording at another rate is refused rather than
  // resampled.
  if (recording.rate != v.SampleRate) {
    err << "quorgen: " << request.script << " has " << recording.rate
        << " samples per second, the sweep " << v.SampleRate << " (--bandwidth "
        << requestedBandwidth(request) << "): give the bandwidth the sweep was played at\n";
    return kFailed;
  }
  // SamplesPerPeriod is the sweep's length in samples.
  const size_t sweepLength = static_cast<size_t>(v.SamplesPerPeriod);
  if (recording.samples.size() < sweepLength) {
    err << "quorgen: " << request.script << " holds " << recording.samples.size()
        << " samples, fewer than the sweep's " << sweepLength
        << ": a recording of the sweep holds the whole sweep\n";
    return kFailed;
  }
  // More than one channel only gets a note on err; the run goes on with the first channel.
  if (recording.channels > 1)
    err << "quorgen: " << request.script << " has " << recording.channels
        << " channels: the first is deconvolved\n";

  // Divided by the spectrum of the sweep at full scale: a recording that is the sweep itself
  // gives 0 dB across the sweep's band. The linear response is put where harmonic 6's would
  // start, so that harmonics 2 to 5 lie before it in the file.
  v.AmplitudeFactor = 1.0f;
  // Harmonic 6's lead rounded up places lag 0 so that harmonics 2 to 5, whose leads L ln m are
  // shorter, all fall at or after sample 0. It is capped at SamplesPerPeriod - 1.
  const size_t before = std::min(
      static_cast<size_t>(v.SamplesPerPeriod - 1),
      static_cast<size_t>(std::ceil(static_cast<double>(harmonicLead(v.Synchronized, 6)))));
  // The sweep with waveform 0 is the reference. The normalised initial and final frequencies bound
  // the band, so everything outside it is regularised.
  const std::vector<double> response = deconvolved(
      recording.samples, synchronizedSweepSamples(v, 0), v.NormInitFreq, v.NormFinalFreq, before);
  if (std::string error; !writeFloatWav(request.output, response, v.SampleRate, error)) {
    err << "quorgen: " << error << "\n";
    return kFailed;
  }
  // long double, so before / rate divides in floating point rather than as integers.
  const long double rate = v.SampleRate;
  out << "linear response at sample " << before << " (" << std::setprecision(6)
      << static_cast<double>(before / rate) << " s) of " << request.output << "\n";
  for (int m = 2; m <= kLastHarmonic; ++m) {
    // Harmonic m lies harmonicLead samples before the linear response. Leads grow with m, so the
    // first harmonic that would fall before sample 0 ends the list.
    const long double at = static_cast<long double>(before) - harmonicLead(v.Synchronized, m);
    if (at < 0) break;
    out << "harmonic " << m << " at sample " << sampleText(at) << " ("
        << static_cast<double>(at / rate) << " s)\n";
  }
  return 0;
}

}  // namespace quor::tools
