// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one sample of the fill at 96000 samples per second, 16384-byte buffers, for every
// waveform, the 16- and 8-bit widths, a constant tone and both kinds of sweep; 24-bit and float
// for constant tones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "Channels.h"
#include "SampleFast.h"
#include "SampleSynthesis.h"

namespace {

using quor::FillInputs;
using quor::WorkingValues;

constexpr int32_t kRate = 96000;
constexpr int32_t kBufferBytes = 16384;

enum Signal : int64_t { kConstant, kLinearSweep, kLogarithmicSweep };

// A looping 10 s tone: 1000 Hz constant, or a sweep from 20 Hz to 20000 Hz.
WorkingValues tone(Signal signal) {
  WorkingValues v;
  v.SampleRate = kRate;
  v.SamplesPerPeriod = 10 * kRate;
  const long double f = signal == kConstant ? 1000.0L : 20.0L;
  const long double g = signal == kConstant ? 1000.0L : 20000.0L;
  v.NormInitFreq = static_cast<float>(f / kRate);
  v.NormFinalFreq = static_cast<float>(g / kRate);
  v.PhaseIncrement = static_cast<double>(v.NormInitFreq * 2.0L * quor::kPi);
  const long double steps = v.SamplesPerPeriod - 1;
  const long double from = v.NormInitFreq;
  const long double to = v.NormFinalFreq;
  if (signal == kLogarithmicSweep)
    v.SweepFactor = static_cast<float>(expl((logl(to) - logl(from)) / steps));
  if (signal == kLinearSweep)
    v.SweepStep = static_cast<float>((to - from) * 2.0L * quor::kPi / steps);
  v.AmplitudeFactor = 1.0f;
  return v;
}

// Arguments: waveform kind, bits per sample, Signal.
void BM_Fill(benchmark::State& state) {
  const auto signal = static_cast<Signal>(state.range(2));
  WorkingValues v = tone(signal);
  const FillInputs in{static_cast<int32_t>(state.range(0)), true, signal != kConstant,
                      static_cast<int32_t>(state.range(1))};
  std::vector<uint8_t> buffer(kBufferBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(quor::FillBuffer(v, in, buffer.data(), kBufferBytes));
    benchmark::ClobberMemory();
  }
  const int64_t samplesPerBuffer =
      kBufferBytes / quor::slotBytes(quor::slotFormatOf(in.bitsPerSample));
  state.SetItemsProcessed(state.iterations() * samplesPerBuffer);
  // Counted in units of 10^9 samples and inverted: nanoseconds per sample (the console shows
  // the number with the library's "s" suffix for inverted rates; the JSON holds it plain).
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations() * samplesPerBuffer) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void allCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"wave", "bits", "signal"});
  for (int64_t wave : {0, 1, 2}) {
    for (int64_t bits : {16, 8}) {
      for (int64_t signal : {kConstant, kLogarithmicSweep, kLinearSweep}) {
        b->Args({wave, bits, signal});
      }
    }
  }
}

BENCHMARK(BM_Fill)->Apply(allCases);

// The finer resolutions, whose render should cost little more than one at 16 bits.
BENCHMARK(BM_Fill)
    ->ArgNames({"wave", "bits", "signal"})
    ->Args({0, 24, kConstant})
    ->Args({0, 32, kConstant})
    ->Args({1, 32, kConstant})
    ->Args({2, 24, kConstant})
    ->Args({2, 32, kConstant});

// The noises (3 white, 4 pink, 5 brown, 6 band) at 16 bits; target for pink: <= 10 ns a sample.
BENCHMARK(BM_Fill)
    ->ArgNames({"wave", "bits", "signal"})
    ->Args({3, 16, kConstant})
    ->Args({4, 16, kConstant})
    ->Args({5, 16, kConstant})
    ->Args({6, 16, kConstant})
    ->Args({6, 16, kLogarithmicSweep});

// The 1000 Hz tone in a channel mode (1 Left to 5 Binaural, whose right channel plays 1004 Hz).
WorkingValues twoChannelTone(int64_t mode) {
  WorkingValues v = tone(kConstant);
  v.Channels = static_cast<quor::ChannelMode>(mode);
  v.Right.NormInitFreq = static_cast<float>(1004.0L / kRate);
  v.Right.NormFinalFreq = v.Right.NormInitFreq;
  v.Right.PhaseIncrement = static_cast<double>(v.Right.NormInitFreq * 2.0L * quor::kPi);
  return v;
}

// Cost of one frame of a two-channel fill of a 1000 Hz sine, 16-bit, per channel mode, to be
// set beside twice the mono fill's cost per sample.
void BM_FillFrames(benchmark::State& state) {
  WorkingValues v = twoChannelTone(state.range(0));
  const FillInputs in{0, true, false, 16};
  std::vector<uint8_t> buffer(kBufferBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(quor::FillFrames(v, in, 2, buffer.data(), kBufferBytes));
    benchmark::ClobberMemory();
  }
  const int64_t framesPerBuffer = kBufferBytes / 4;
  state.SetItemsProcessed(state.iterations() * framesPerBuffer);
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * framesPerBuffer) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillFrames)->ArgName("mode")->DenseRange(1, 5);

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The same comparison side by side: a two-channel buffer and a mono buffer of the same size
// (so of twice the samples per frame) filled in turns, so that a busy spell of the machine
// weighs on both alike. The counter "ratio" is the two-channel fill per frame against twice
// the mono fill per sample, in processor time.
void BM_FramesBesideMono(benchmark::State& state) {
  WorkingValues stereo = twoChannelTone(state.range(0));
  WorkingValues mono = tone(kConstant);
  const FillInputs in{0, true, false, 16};
  std::vector<uint8_t> stereoBuffer(kBufferBytes);
  std::vector<uint8_t> monoBuffer(kBufferBytes);
  double stereoSeconds = 0.0;
  double monoSeconds = 0.0;
  for (auto _ : state) {
    const double start = threadSeconds();
    benchmark::DoNotOptimize(quor::FillFrames(stereo, in, 2, stereoBuffer.data(), kBufferBytes));
    benchmark::ClobberMemory();
    const double between = threadSeconds();
    benchmark::DoNotOptimize(quor::FillBuffer(mono, in, monoBuffer.data(), kBufferBytes));
    benchmark::ClobberMemory();
    monoSeconds += threadSeconds() - between;
    stereoSeconds += between - start;
  }
  state.counters["ratio"] = monoSeconds > 0.0 ? stereoSeconds / monoSeconds : 0.0;
}
BENCHMARK(BM_FramesBesideMono)->ArgName("mode")->DenseRange(1, 5);

// The same fill with the SSE2 kernels that every x86-64 processor has, as on a machine
// without AVX2.
void BM_FillSse2Only(benchmark::State& state) {
  quor::useBaselineKernelsOnly(true);
  BM_Fill(state);
  quor::useBaselineKernelsOnly(false);
}
BENCHMARK(BM_FillSse2Only)
    ->ArgNames({"wave", "bits", "signal"})
    ->Args({0, 16, kConstant})
    ->Args({1, 16, kConstant})
    ->Args({2, 16, kConstant});

}  // namespace

BENCHMARK_MAIN();
