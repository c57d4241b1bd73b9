// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the application settings file, read through the window's restore into the
// in-memory controls. The controls end in states their lists can show, the fade length and
// the A4 within their ranges, the apply that follows derives finite working values, and what
// a close writes back reads again as the same settings, the seed included.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "AppSettings.h"
#include "Fade.h"
#include "FakeToneOutput.h"
#include "FuzzProperty.h"
#include "MemoryControls.h"
#include "Noise.h"
#include "NoteName.h"
#include "ToneEngine.h"

namespace {

using namespace quor;
using fuzz::require;

constexpr std::array kLists{Control::FSList,          Control::Buffers,  Control::BufferSizeEdit,
                            Control::cboSoundQuality, Control::WaveForm, Control::Channels};
constexpr std::array kMenuOptions{MenuOption::FlashScreenWhenFinished,
                                  MenuOption::DisableScreensaver, MenuOption::ShowFrequencySlider,
                                  MenuOption::Dither, MenuOption::SoftStartStop};

struct KeptSettings {
  std::array<int, kLists.size()> lists{};
  std::array<bool, kMenuOptions.size()> menu{};
  bool positiveOffset = false;
  std::string beat;
  int32_t fade = 0;
  double noteReference = 0;
  uint64_t seed = 0;
  bool operator==(const KeptSettings&) const = default;
};

// The program's controls and engine as the window's creation leaves them.
struct Program {
  testing::FakeToneOutput output;
  MemoryControls controls;
  ToneEngine engine{controls, output};

  Program() {
    controls.setItemIndex(Control::WaveForm, 0);
    controls.setItems(Control::WaveDevice, {"System default output"});
    controls.setItemIndex(Control::WaveDevice, 0);
    RestoreApplicationSettings(controls);
    engine.parameters.cboSoundQualityChange();
    engine.values.SampleRate = engine.parameters.sampleRateFromBandwidth();
    engine.parameters.FSListChange();
  }

  KeptSettings settings() const {
    KeptSettings kept;
    for (size_t i = 0; i < kLists.size(); ++i) kept.lists[i] = controls.itemIndex(kLists[i]);
    for (size_t i = 0; i < kMenuOptions.size(); ++i)
      kept.menu[i] = controls.menuChecked(kMenuOptions[i]);
    kept.positiveOffset = controls.checked(Control::chkPositiveOffset);
    kept.beat = controls.text(Control::Beat);
    kept.fade = fadeLength();
    kept.noteReference = noteReference();
    kept.seed = noiseSeed();
    return kept;
  }
};

void requireShowable(const Program& program) {
  for (Control list : kLists) {
    const int index = program.controls.itemIndex(list);
    require(index >= 0 && index < static_cast<int>(program.controls.items(list).size()),
            "every list shows one of its items");
  }
  require(fadeLength() >= kShortestFadeMs && fadeLength() <= kLongestFadeMs,
          "a fade length in its range");
  require(noteReference() >= kLowestNoteReference && noteReference() <= kHighestNoteReference,
          "an A4 in its range");
  const WorkingValues& v = program.engine.values;
  require(v.SampleRate > 0, "a positive sample rate");
  require(v.SamplesPerPeriod > 0, "a period of samples");
  for (double value : {static_cast<double>(v.NormInitFreq), static_cast<double>(v.NormFinalFreq),
                       v.PhaseIncrement, static_cast<double>(v.SweepStep),
                       static_cast<double>(v.SweepFactor), static_cast<double>(v.DutyFraction)}) {
    require(std::isfinite(value), "finite working values");
  }
}

// One configuration folder for the whole process, in memory where there is a memory file
// system (each write is synced to the disk). A folder of its own for every input, as this
// harness had, cost more than the input: each new XDG_CONFIG_HOME is a setenv, whose old
// values glibc keeps, and a file QSettings has not seen before, which it keeps as well. With
// more allocations than frees, libFuzzer took every input for a possible leak and ran it again
// under a full leak scan.
void useOneConfigHome() {
  static const QString parent = QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath();
  static QTemporaryDir home(parent + "/quor-fuzz-settings-XXXXXX");
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  QDir().mkpath(home.path() + "/Nerovane");
}

// Writes the input as the settings file. QSettings keeps what it read of a path and trusts it
// while size and time stamp look the same, which rewrites within one millisecond defeat: each
// input's file gets a modification time of its own, one second on from the last input's.
void writeSettingsFile(const uint8_t* data, size_t size) {
  static qint64 inputs = 0;
  QFile file(QString::fromStdString(ApplicationSettingsLocation()));
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
          "the settings file can be written");
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  require(file.flush(), "the settings file is written");
  const QDateTime stamp = QDateTime::fromSecsSinceEpoch(++inputs, Qt::UTC);
  require(file.setFileTime(stamp, QFileDevice::FileModificationTime),
          "the settings file takes a time stamp of its own");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  useOneConfigHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeSettingsFile(data, size);

  KeptSettings restored;
  {
    Program first;
    requireShowable(first);
    restored = first.settings();
    const StoreResult stored = StoreApplicationSettings(first.controls);
    require(stored.ok, "the close writes the settings: " + stored.message);
  }
  Program second;
  requireShowable(second);
  require(second.settings() == restored, "the next start reads what the close wrote");
  return 0;
}
