// SPDX-License-Identifier: GPL-3.0-or-later
// The time from a step of the frequency slider, with Retune while playing on, to the changed
// frequency in the test sound server's monitor, with the smallest buffers (two of 4096 bytes)
// at 44100 samples per second: the window on the real sound device, the monitor recorded by
// parec. Each step is marked by the size of the recording when it is made; the change is the
// first zero crossing after it from which the wave keeps the new frequency's period.
//   quor_retune_latency_bench [STEPS]
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DeviceList.h"
#include "MessagePresenter.h"
#include "PortAudioWaveOut.h"
#include "ProgramWindows.h"
#include "QtEventLoop.h"
#include "TfrmFrequencySlider.h"
#include "ToneOutputAdapter.h"

namespace {

using namespace quor;

constexpr int kCaptureRate = 48000;

class CountingPresenter : public MessagePresenter {
 public:
  void showMessage(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  void showError(const QString& text) override { showMessage(text); }
};

// Brings `window` to the front, as a click on it would; a display that will not is no place to
// measure in.
void activate(QWidget* window) {
  window->activateWindow();
  if (QTest::qWaitForWindowActive(window)) return;
  std::printf("retune: NOT MET, the window %s never became active\n",
              qPrintable(window->objectName()));
  std::exit(1);
}

void confirm(QLineEdit* field, const char* text) {
  field->setFocus(Qt::MouseFocusReason);
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

// The first sample at or after `from` where, for the next `periods` half-periods, the sign
// changes every `half` samples give or take a fifth: the new frequency has begun. -1 if never.
long changeAt(const std::vector<int16_t>& samples, size_t from, double half, int periods) {
  std::vector<size_t> crossings;
  for (size_t i = std::max<size_t>(from, 1); i < samples.size(); ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) crossings.push_back(i);
  for (size_t c = 0; c + periods < crossings.size(); ++c) {
    bool steady = true;
    for (int k = 0; k < periods && steady; ++k) {
      const double gap = static_cast<double>(crossings[c + k + 1] - crossings[c + k]);
      steady = gap > half * 0.8 && gap < half * 1.2;
    }
    if (steady) return static_cast<long>(crossings[c] > 0 ? crossings[c] - 1 : 0);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QtEventLoop loop;  // where the device's notifications arrive
  const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
  QTemporaryDir folder;
  const QString raw = folder.filePath("capture.raw");
  QProcess zeros, recorder;
  zeros.setStandardInputFile("/dev/zero");
  zeros.start("pacat", {"--format=s16le", "--rate=48000", "--channels=1"});
  recorder.setStandardOutputFile(raw);
  recorder.start("parec", {"-d", qEnvironmentVariable("PULSE_SOURCE", "quor_null.monitor"),
                           "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=5"});
  if (!recorder.waitForStarted(5000) ||
      !QTest::qWaitFor([&] { return QFileInfo(raw).size() > 9600; }, 5000)) {
    std::printf("retune: skipped, the sink's monitor cannot be recorded\n");
    return 0;
  }

  audio::PortAudioWaveOut device;
  audio::ToneOutputAdapter output(device);
  CountingPresenter presenter;
  GeneratorServices services;
  services.output = &output;
  services.deviceItems = audio::outputDeviceList(device).items;
  services.messages = &presenter;
  auto window = createProgramWindows(services);
  output.connectSwitch(window->engine().toneSwitch);
  window->setItemIndex(Control::FSList, 2);  // 22050 Hz: 44100 samples per second
  window->engine().parameters.FSListChange();
  window->setItemIndex(Control::Buffers, 0);
  window->setItemIndex(Control::BufferSizeEdit, 0);
  window->setText(Control::fEdit, "1000");
  window->show();
  activate(window.get());
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  TfrmFrequencySlider& slider = *window->frmFrequencySlider();
  activate(&slider);
  slider.findChild<QCheckBox*>("RetuneCheck")->setChecked(true);
  confirm(slider.maxFreqEdit(), "2000");
  confirm(slider.minFreqEdit(), "500");
  activate(window.get());
  QTest::keyClick(window.get(), Qt::Key_F5);
  QTest::qWait(1000);
  const double latency = device.secondsUntilSounded(output.component().WaveHandle);

  struct Step {
    qint64 mark;
    bool down;
  };
  std::vector<Step> marks;
  activate(&slider);
  for (int i = 0; i < steps; ++i) {
    const bool down = i % 2 == 0;
    marks.push_back({QFileInfo(raw).size() / 2, down});
    QTest::keyClick(slider.freqSlider(), down ? Qt::Key_Home : Qt::Key_End);
    QTest::qWait(700);
  }
  activate(window.get());
  QTest::keyClick(window.get(), Qt::Key_F5);
  QTest::qWait(300);
  recorder.terminate();
  zeros.terminate();
  recorder.waitForFinished(3000);
  zeros.waitForFinished(3000);

  QFile file(raw);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  std::vector<int16_t> samples(static_cast<size_t>(bytes.size()) / 2);
  std::copy_n(reinterpret_cast<const int16_t*>(bytes.constData()), samples.size(), samples.data());
  std::vector<double> delays;
  for (const Step& step : marks) {
    const double half = kCaptureRate / (step.down ? 500.0 : 2000.0) / 2;
    const long at = changeAt(samples, static_cast<size_t>(step.mark), half, 8);
    if (at >= 0) delays.push_back(1000.0 * static_cast<double>(at - step.mark) / kCaptureRate);
  }
  if (delays.empty()) {
    std::printf("retune: NOT MET, no change was heard\n");
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  const double median = delays[delays.size() / 2];
  const double ring = 1000.0 * 2 * 2048 / 44100;
  const double target = 1000.0 * latency + 25;
  std::printf(
      "retune: slider step to the new frequency in the capture, two buffers of 4096 bytes "
      "at 44100/s (%zu of %d steps heard)\n",
      delays.size(), steps);
  std::printf(
      "  median %.1f ms   fastest %.1f ms   slowest %.1f ms   ring %.1f ms   device latency "
      "%.1f ms\n",
      median, delays.front(), delays.back(), ring, 1000.0 * latency);
  std::printf(
      "  target: median <= the device's latency + 25 ms (the recording's own) = %.1f ms %s\n",
      target, median <= target ? "met" : "NOT MET");
  return 0;
}
