// SPDX-License-Identifier: GPL-3.0-or-later
// What the live readout costs beside the tone: a logarithmic sweep at 96000 samples per second
// filled buffer after buffer through the tone switch, alone and with the readout's question
// (the frequency of the frame heard) asked at every buffer, more often than its twelve times a
// second. Both are printed side by side in nanoseconds per sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "FirstStart.h"
#include "MemoryControls.h"
#include "ToneEngine.h"

namespace {

using namespace quor;

constexpr int32_t kBufferBytes = 16384;

// The output of a window, as far as the fill needs one: it takes every buffer at once.
class BenchOutput : public ToneOutput {
 public:
  uint32_t waveDevice() const override { return 0xFFFFFFFFu; }
  void setWaveDevice(uint32_t) override {}
  int quantization() const override { return 16; }
  void setQuantization(int) override {}
  bool active() const override { return active_; }
  void stopAtOnce() override { active_ = false; }
  void finishPendingStop() override {}
  void setStereo(bool) override {}
  void setFrameRate(int32_t) override {}
  void setNumBuffers(int32_t) override {}
  void setBufferSize(int32_t) override {}
  bool start() override { return active_ = true; }
  std::string errorMessage() const override { return {}; }
  std::string failureSinceStart() const override { return {}; }

 private:
  bool active_ = false;
};

struct Sweep {
  Sweep() {
    prepareFirstStart(engine, controls);
    controls.userSelect(Control::FSList, 6);  // 96000 Hz: 192000 samples per second
    controls.setActivePage(SignalPage::Sweep);
    controls.setChecked(Control::Logarithmic, true);
    controls.setChecked(Control::chkLoop, true);
    controls.userType(Control::fInit, "20");
    controls.userType(Control::fFinal, "20000");
    controls.userType(Control::Duration, "10");
    engine.toneSwitch.OnButtonClick();
  }
  MemoryControls controls;
  BenchOutput output;
  ToneEngine engine{controls, output};
};

void fillBuffers(benchmark::State& state, bool readout) {
  Sweep sweep;
  std::vector<uint8_t> buffer(kBufferBytes);
  double heard = 0;
  for (auto _ : state) {
    int32_t size = kBufferBytes;
    benchmark::DoNotOptimize(sweep.engine.toneSwitch.AudioOut1FillBuffer(buffer.data(), size));
    if (readout) {
      // Two buffers behind the fill, where a ring of four is heard.
      heard = sweep.engine.toneSwitch.frequencyAt(sweep.engine.toneSwitch.framesFilled() -
                                                  2 * kBufferBytes / 2);
      benchmark::DoNotOptimize(heard);
    }
    benchmark::ClobberMemory();
  }
  const int64_t samples = state.iterations() * kBufferBytes / 2;
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(samples) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ToneAlone(benchmark::State& state) {
  fillBuffers(state, false);
}
void BM_ToneWithReadout(benchmark::State& state) {
  fillBuffers(state, true);
}
BENCHMARK(BM_ToneAlone)->Repetitions(9);
BENCHMARK(BM_ToneWithReadout)->Repetitions(9);

}  // namespace

BENCHMARK_MAIN();
