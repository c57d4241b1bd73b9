// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <complex>
#include <regex>
#include <sstream>

#include "ImpulseResponse.h"
#include "QuorgenOptions.h"
#include "QuorgenRun.h"

namespace quor::tools {
namespace {

// A synchronized sweep from 50 Hz to 8 kHz at 22050 samples per second rendered in float
// with its inverse, and `quorgen ir` of recordings made from it, all in this process.
class ImpulseResponse : public ::testing::Test {
 protected:
  // The sweep's settings are appended to both the render and the ir command lines, so that ir
  // deconvolves exactly the sweep that was rendered. --bandwidth 11025 means 22050 samples per
  // second, as the refusal test's message shows.
  static inline const std::vector<std::string> kSweep{
      "--ess", "--init", "50", "--final", "8000", "--period", "3", "--bandwidth", "11025"};

  // Every file lives in the fixture's temporary folder, which is removed with the fixture. Each
  // test therefore starts without the last one's WAVs, and ir.wav's absence can be checked.
  std::string file(const char* name) const { return directory.filePath(name).toStdString(); }

  // The parser is given a program name first, as argv[0] would be.
  static ParsedCommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "quorgen");
    return parseQuorgenArguments(arguments);
  }

  // The rendered sweep's samples; `err` gets what the render says.
  std::vector<double> renderSweep(std::string& err) {
    // Renders the sweep as float samples, together with its inverse filter in inverse.wav.
    std::vector<std::string> arguments{
        "render", "--sweep", "--float", "--inverse", file("inverse.wav"), "-o", file("sweep.wav")};
    arguments.insert(arguments.end(), kSweep.begin(), kSweep.end());
    const ParsedCommandLine parsed = parse(arguments);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    std::ostringstream out, errors;
    // EXPECT rather than ASSERT, since a gtest helper that returns a value cannot use ASSERT. The
    // test goes on and reads whatever sweep.wav holds.
    EXPECT_EQ(renderCommand(parsed.request, out, errors), 0) << errors.str();
    // Render's diagnostics, which report L and f1 L, are handed back so the caller can check them.
    err = errors.str();
    return samples(file("sweep.wav"));
  }

  // Reads every frame of a file as doubles, and stores the file's sample rate in `rate` when one
  // is given. A file that cannot be opened records a failure and gives an empty vector.
  static std::vector<double> samples(const std::string& name, int* rate = nullptr) {
    SF_INFO info{};
    SNDFILE* f = sf_open(name.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << name;
    if (f == nullptr) return {};
    std::vector<double> all(static_cast<size_t>(info.frames));
    sf_readf_double(f, all.data(), info.frames);
    sf_close(f);
    if (rate != nullptr) *rate = info.samplerate;
    return all;
  }

  // Writes `x` as a one-channel 32-bit float WAV at `rate`. The rate is a parameter so that the
  // same samples can be written at a rate the sweep does not have.
  void record(const std::string& name, const std::vector<double>& x, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(name.c_str(), SFM_WRITE, &info);
    // In a void helper a failed ASSERT returns from the helper only, but the test is already
    // marked failed.
    ASSERT_NE(f, nullptr);
    sf_writef_double(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
  }

  struct Outcome {
    int exitCode;
    std::string out, err;
  };
  // Runs `quorgen ir` in this process on the recording, with the same sweep options, and writes
  // ir.wav. It returns the exit code, the printed positions and the diagnostics.
  Outcome ir(const std::string& recording) {
    std::vector<std::string> arguments{"ir", recording, "-o", file("ir.wav")};
    arguments.insert(arguments.end(), kSweep.begin(), kSweep.end());
    const ParsedCommandLine parsed = parse(arguments);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    std::ostringstream out, err;
    const int code = irCommand(parsed.request, out, err);
    return {code, out.str(), err.str()};
  }

  // Finds "<what> at sample N" in ir's output and returns N. It returns -1 when the phrase is
  // absent, which a caller's ASSERT_GT against 0 catches.
  static long sampleOf(const std::string& out, const std::string& what) {
    std::smatch match;
    const std::regex pattern(what + " at sample ([0-9]+)");
    if (!std::regex_search(out, match, pattern)) return -1;
    return std::stol(match[1]);
  }

  QTemporaryDir directory;
};

TEST_F(ImpulseResponse, RecoversAKnownFilterAndPutsTheSecondHarmonicAtLTimesLnTwo) {
  std::string said;
  const std::vector<double> x = renderSweep(said);
  // K = round(50 x 3 / ln 160) = 30 cycles, L = 0.6 s = 13230 samples, L ln 160 samples.
  ASSERT_EQ(x.size(), 67145u);
  // L = K / f1 = 30 / 50 = 0.6 s, and 0.6 × 22050 = 13230 samples, so f1 L is the whole 30 cycles.
  EXPECT_NE(said.find("L = 0.6 s (13230.0 samples; f1 L = 30 cycles)"), std::string::npos) << said;
  EXPECT_EQ(samples(file("inverse.wav")).size(), x.size());

  // Through a three-tap filter, with a second of room after the sweep.
  const double h[] = {0.5, 0.3, -0.2};
  // The recording is one second (22050 samples) longer than the sweep, to hold the filter's
  // two-sample tail. Each input sample adds into three outputs, which is a direct convolution.
  std::vector<double> y(x.size() + 22050, 0.0);
  for (size_t n = 0; n < x.size(); ++n)
    for (size_t k = 0; k < 3; ++k) y[n + k] += h[k] * x[n];
  record(file("filtered.wav"), y, 22050);
  Outcome o = ir(file("filtered.wav"));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  const long linear = sampleOf(o.out, "linear response");
  // A missing "linear response" line gives -1 and stops the test here, before it is used as an
  // index.
  ASSERT_GT(linear, 0) << o.out;
  std::vector<double> response = samples(file("ir.wav"));
  // The response must reach 2048 samples past the linear peak, the end of the window summed below.
  ASSERT_GT(response.size(), static_cast<size_t>(linear) + 2048);
  // Within the sweep's band the response's magnitude is the filter's, to 0.2 dB.
  for (double hertz : {200.0, 500.0, 1000.0, 3000.0, 6000.0}) {
    // Angular frequency in radians per sample: for example 1000 Hz gives 2π × 1000 / 22050 ≈
    // 0.285.
    const double w = 2 * M_PI * hertz / 22050;
    std::complex<double> filter, measured;
    // The filter's own frequency response, 0.5 + 0.3 e^(−jw) − 0.2 e^(−2jw).
    for (size_t k = 0; k < 3; ++k) filter += h[k] * std::polar(1.0, -w * static_cast<double>(k));
    // A discrete-time Fourier transform of the measured response, from 512 samples before its peak
    // to 2048 after. The peak is taken as time zero, the same origin as the filter's first tap.
    for (long k = -512; k < 2048; ++k)
      measured +=
          response[static_cast<size_t>(linear + k)] * std::polar(1.0, -w * static_cast<double>(k));
    // Only magnitudes are compared: their ratio in decibels must lie within 0.2 of zero.
    EXPECT_NEAR(20 * std::log10(std::abs(measured) / std::abs(filter)), 0.0, 0.2) << hertz;
  }

  // Through a memoryless distortion: the second harmonic's response lies L ln 2 = 9170.3
  // samples before the linear one, as printed.
  for (size_t n = 0; n < x.size(); ++n) y[n] = x[n] + 0.1 * x[n] * x[n];
  record(file("distorted.wav"), y, 22050);
  o = ir(file("distorted.wav"));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  // The printed position of the second harmonic's response, which comes before the linear one.
  const long second = sampleOf(o.out, "harmonic 2");
  // 13230 × ln 2 ≈ 9170.3 samples between the two responses, to within one sample.
  EXPECT_NEAR(static_cast<double>(linear - second), 13230 * std::log(2.0), 1.0) << o.out;
  response = samples(file("ir.wav"));
  // Sums the squared response over the 41 samples centred on a position.
  const auto energy = [&](long centre) {
    double sum = 0;
    for (long k = -20; k <= 20; ++k) sum += std::pow(response[static_cast<size_t>(centre + k)], 2);
    return sum;
  };
  // second − 2500 is about 11670 samples before the linear peak. That lies between harmonic 2 at
  // 9170.3 and harmonic 3 at 13230 × ln 3 ≈ 14534.6.
  const long between = second - 2500;  // before harmonic 2, after harmonic 3 at 14534.6
  // The harmonic must carry over a hundred times (20 dB) the energy found in that gap.
  EXPECT_GT(energy(second), 100 * energy(between)) << energy(second) << " " << energy(between);
}

TEST_F(ImpulseResponse, OfTwoChannelsTheFirstIsDeconvolvedAndSaidToBe) {
  std::string said;
  const std::vector<double> x = renderSweep(said);
  // The sweep at half its level on the left, the right silent.
  std::vector<double> frames(2 * x.size(), 0.0);
  // The samples are interleaved: even indices are the left channel, odd ones the right, which
  // stays zero.
  for (size_t n = 0; n < x.size(); ++n) frames[2 * n] = 0.5 * x[n];
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(file("stereo.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  // The count is in frames, each of two samples.
  sf_writef_double(f, frames.data(), static_cast<sf_count_t>(x.size()));
  sf_close(f);

  const Outcome o = ir(file("stereo.wav"));
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.err.find("stereo.wav has 2 channels: the first is deconvolved"), std::string::npos)
      << o.err;
  const std::vector<double> response = samples(file("ir.wav"));
  const auto linear = static_cast<size_t>(sampleOf(o.out, "linear response"));
  double energy = 0;
  // Energy in the 128 samples around the linear peak. Half the amplitude gives a quarter of the
  // energy, so 0.25 × 7950 / 11025 ≈ 0.180 is expected, to within 0.02.
  for (size_t k = linear - 64; k < linear + 64; ++k) energy += response[k] * response[k];
  // An impulse of half the level, band-limited to 50 Hz to 8 kHz of 11025: a quarter of the
  // energy times the band's share.
  EXPECT_NEAR(energy, 0.25 * (8000.0 - 50) / 11025, 0.02);
}

TEST_F(ImpulseResponse, TheReportOfARenderHoldsLAndTheHarmonicsLeads) {
  // Renders with a JSON report and fades of 10 and 20 ms. The report must give the sweep's cycles,
  // length, L and harmonic leads, and the options as they were given.
  std::vector<std::string> arguments{
      "render",          "--sweep",      "--report", file("sweep.json"), "-o",
      file("sweep.wav"), "--sweep-fade", "10,20",    "--inverse",        file("inverse.wav")};
  arguments.insert(arguments.end(), kSweep.begin(), kSweep.end());
  const ParsedCommandLine parsed = parse(arguments);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  std::ostringstream out, err;
  ASSERT_EQ(renderCommand(parsed.request, out, err), 0) << err.str();
  QFile json(QString::fromStdString(file("sweep.json")));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const auto report = nlohmann::json::parse(json.readAll().toStdString());
  const auto& ess = report.at("extras").at("ess");
  // The same figures as the render's message: 30 cycles, 67145 samples and L = 0.6 s.
  EXPECT_EQ(ess.at("cycles"), 30);
  EXPECT_EQ(ess.at("samples"), 67145);
  EXPECT_EQ(report.at("samples"), 67145);
  EXPECT_DOUBLE_EQ(ess.at("L_seconds").get<double>(), 0.6);
  // Leads are keyed by the harmonic's number as text: L ln 2 ≈ 9170.3 and L ln 5 ≈ 21292.9
  // samples.
  EXPECT_NEAR(ess.at("harmonic_leads").at("2").get<double>(), 13230 * std::log(2.0), 1e-6);
  EXPECT_NEAR(ess.at("harmonic_leads").at("5").get<double>(), 13230 * std::log(5.0), 1e-6);
  const auto& options = report.at("options");
  EXPECT_EQ(options.at("ess"), true);
  // The fade is recorded as two numbers, in then out.
  EXPECT_EQ(options.at("sweep-fade"), nlohmann::json::array({10.0, 20.0}));
  EXPECT_EQ(options.at("inverse"), file("inverse.wav"));
}

TEST_F(ImpulseResponse, RefusesRecordingsThatCannotHoldTheSweep) {
  std::string said;
  const std::vector<double> x = renderSweep(said);
  // The same samples at 44100 per second; a recording's rate must match the sweep's.
  record(file("other-rate.wav"), x, 44100);
  Outcome o = ir(file("other-rate.wav"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("has 44100 samples per second, the sweep 22050 (--bandwidth 11025)"),
            std::string::npos)
      << o.err;

  // Only the first 1000 samples, fewer than the 67145 the sweep spans.
  record(file("short.wav"), std::vector<double>(x.begin(), x.begin() + 1000), 22050);
  o = ir(file("short.wav"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("holds 1000 samples, fewer than the sweep's 67145"), std::string::npos)
      << o.err;

  // A text file with a .wav name, which cannot be read as sound; the error must begin with its
  // file name.
  QFile text(directory.filePath("notes.wav"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("these are notes, not sound\n");
  text.close();
  o = ir(file("notes.wav"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("notes.wav: "), std::string::npos) << o.err;
  // None of the three refusals leaves an ir.wav behind.
  EXPECT_FALSE(QFile::exists(directory.filePath("ir.wav")));
}

TEST_F(ImpulseResponse, OptionsOfTheSynchronizedSweepGoTogether) {
  // Each command line comes with the exact error it must produce. EXPECT_EQ below compares the
  // whole message, not a part of it.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } refused[] = {
      {{"render", "--ess", "-o", "x.wav"}, "--ess is a kind of sweep: add --sweep"},
      {{"render", "--sweep", "--ess", "--linear", "-o", "x.wav"},
       "--ess and --linear exclude each other: a synchronized sweep is exponential"},
      {{"render", "--sweep", "--sweep-fade", "10,10", "-o", "x.wav"},
       "--sweep-fade is for a synchronized sweep (--ess)"},
      {{"render", "--sweep", "--ess", "--sweep-fade", "10", "-o", "x.wav"},
       "--sweep-fade needs two milliseconds from 0 up, IN,OUT (as 10,10), not '10'"},
      {{"render", "--sweep", "--inverse", "i.wav", "-o", "x.wav"},
       "--inverse is the inverse of a synchronized sweep (--ess)"},
      {{"play", "--sweep", "--ess", "--inverse", "i.wav"},
       "--inverse is for the render of one tone"},
      {{"render", "--sweep", "--ess", "--init", "2000", "--final", "1000", "-o", "x.wav"},
       "--ess: a synchronized sweep rises: give a --final above --init"},
      // Note names too, from the A4 given: F5 is 698 Hz, and at A4 = 400 Hz B4 is 449 Hz.
      {{"render", "--sweep", "--ess", "--init", "f5", "--final", "0146", "-o", "x.wav"},
       "--ess: a synchronized sweep rises: give a --final above --init"},
      {{"render", "--sweep", "--ess", "--init", "450", "--final", "B4", "--a4", "400", "-o",
        "x.wav"},
       "--ess: a synchronized sweep rises: give a --final above --init"},
      {{"ir", "rec.wav", "-o", "ir.wav"}, "ir deconvolves a synchronized sweep: add --ess"},
      {{"ir", "--ess", "-o", "ir.wav"}, "ir needs the RECORDING of the sweep"},
      {{"ir", "rec.wav", "--ess", "--level", "80", "-o", "ir.wav"},
       "ir takes no options but --ess, --init, --final, --period, --bandwidth, --sweep-fade, "
       "--a4 and -o"},
  };
  for (const auto& r : refused) {
    const ParsedCommandLine parsed = parse(r.arguments);
    EXPECT_FALSE(parsed.ok) << r.error;
    EXPECT_EQ(parsed.error, r.error);
  }
  // A fade may be fractional and its two values may differ; they are kept as a pair of floats in
  // milliseconds.
  const ParsedCommandLine fades =
      parse({"render", "--sweep", "--ess", "--sweep-fade", "5,20.5", "-o", "x.wav"});
  ASSERT_TRUE(fades.ok) << fades.error;
  EXPECT_EQ(fades.request.sweepFade, std::make_pair(5.0f, 20.5f));
}

}  // namespace
}  // namespace quor::tools
