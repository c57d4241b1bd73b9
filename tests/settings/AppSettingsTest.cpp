// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "Fade.h"
#include "FakeToneOutput.h"
#include "MemoryControls.h"
#include "Noise.h"
#include "NoteName.h"
#include "ToneEngine.h"

namespace quor {
namespace {

// The stored form of every setting in this test: name -> text as it stands in the file.
using StoredValues = std::map<std::string, std::string>;

// Only a fresh configuration folder per test proves where the file goes and what it holds.
class AppSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    previous_ = qgetenv("XDG_CONFIG_HOME");
    hadPrevious_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
  }
  void TearDown() override {
    if (hadPrevious_) {
      qputenv("XDG_CONFIG_HOME", previous_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  QString folder() const { return home_.path() + "/Nerovane"; }
  QString file() const { return folder() + "/Quor Generator.conf"; }

  void writeFile(const StoredValues& values) {
    std::string text = "[General]\n";
    for (const auto& [name, value] : values) text += name + "=" + value + "\n";
    writeBytes(QByteArray::fromStdString(text));
  }

  void writeBytes(const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile out(file());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  std::string fileText() const {
    QFile in(file());
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll().toStdString();
  }

  QTemporaryDir home_;
  QByteArray previous_;
  bool hadPrevious_ = false;
};

// A complete set that differs from the defaults in every value.
StoredValues allChanged() {
  return {{"Fs", "4"},
          {"Buffers", "0"},
          {"BufferSize", "4"},
          {"SoundQ", "0"},
          {"WaveForm", "2"},
          {"Flashscreenwhenfinished", "1"},
          {"DisableScreensaver", "1"},
          {"FreqSlider1", "1"},
          {"PositiveOffset", "1"}};
}

void expectDefaults(const MemoryControls& c) {
  EXPECT_EQ(c.text(Control::FSList), "11025");
  EXPECT_EQ(c.text(Control::Buffers), "4");
  EXPECT_EQ(c.text(Control::BufferSizeEdit), "16384");
  EXPECT_EQ(c.text(Control::cboSoundQuality), "16 bit");
  EXPECT_EQ(c.itemIndex(Control::WaveForm), 0);
  EXPECT_FALSE(c.menuChecked(MenuOption::FlashScreenWhenFinished));
  EXPECT_FALSE(c.menuChecked(MenuOption::DisableScreensaver));
  EXPECT_FALSE(c.menuChecked(MenuOption::ShowFrequencySlider));
  EXPECT_FALSE(c.checked(Control::chkPositiveOffset));
}

void expectAllChanged(const MemoryControls& c) {
  EXPECT_EQ(c.text(Control::FSList), "48000");
  EXPECT_EQ(c.text(Control::Buffers), "2");
  EXPECT_EQ(c.text(Control::BufferSizeEdit), "64536");
  EXPECT_EQ(c.text(Control::cboSoundQuality), "8 bit");
  EXPECT_EQ(c.itemIndex(Control::WaveForm), 2);
  EXPECT_TRUE(c.menuChecked(MenuOption::FlashScreenWhenFinished));
  EXPECT_TRUE(c.menuChecked(MenuOption::DisableScreensaver));
  EXPECT_TRUE(c.menuChecked(MenuOption::ShowFrequencySlider));
  EXPECT_TRUE(c.checked(Control::chkPositiveOffset));
}

// Counts the events the controls raise and passes them on to the engine, as the window would.
class CountingSink : public ControlEventSink {
 public:
  explicit CountingSink(ControlEventSink* next = nullptr) : next_(next) {}
  void controlEvent(Control control, ControlEvent event) override {
    if (control == Control::chkPositiveOffset && event == ControlEvent::Click) ++offsetClicks;
    ++events;
    if (next_ != nullptr) next_->controlEvent(control, event);
  }
  int offsetClicks = 0;
  int events = 0;

 private:
  ControlEventSink* next_;
};

TEST_F(AppSettingsTest, FirstStartWithoutFileGivesTheDefaultsAndWritesNothing) {
  MemoryControls controls;  // its initial layout has both Tools options checked
  CountingSink sink;
  controls.setEventSink(&sink);
  RestoreApplicationSettings(controls);
  expectDefaults(controls);
  EXPECT_EQ(sink.events, 0);
  EXPECT_FALSE(QFile::exists(file()));
  EXPECT_EQ(ApplicationSettingsLocation(), file().toStdString());
}

TEST_F(AppSettingsTest, AllNineValuesSurviveCloseAndStart) {
  MemoryControls before;
  before.setItemIndex(Control::FSList, 4);
  before.setItemIndex(Control::Buffers, 0);
  before.setItemIndex(Control::BufferSizeEdit, 4);
  before.setItemIndex(Control::cboSoundQuality, 0);
  before.setItemIndex(Control::WaveForm, 2);
  before.setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  before.setMenuChecked(MenuOption::DisableScreensaver, true);
  before.setMenuChecked(MenuOption::ShowFrequencySlider, true);
  before.setChecked(Control::chkPositiveOffset, true);
  before.setText(Control::fEdit, "440");

  const StoreResult stored = StoreApplicationSettings(before);
  ASSERT_TRUE(stored.ok) << stored.message;

  // The file names every value with its stored number.
  const std::string text = fileText();
  for (const auto& [name, value] : allChanged()) {
    EXPECT_NE(text.find(name + "=" + value + "\n"), std::string::npos) << name << "\n" << text;
  }

  MemoryControls after;
  RestoreApplicationSettings(after);
  expectAllChanged(after);
  EXPECT_EQ(after.text(Control::fEdit), "1000");  // tone parameters are not kept
}

TEST_F(AppSettingsTest, ChannelsAndBeatAreKeptBesideTheNineThatOlderFilesKeepAlone) {
  MemoryControls before;
  before.setItemIndex(Control::Channels, 5);  // Binaural
  before.setText(Control::Beat, "7,5");
  ASSERT_TRUE(StoreApplicationSettings(before).ok);
  EXPECT_NE(fileText().find("Channels=5\n"), std::string::npos) << fileText();
  MemoryControls after;
  RestoreApplicationSettings(after);
  EXPECT_EQ(after.text(Control::Channels), "Binaural");
  EXPECT_EQ(after.text(Control::Beat), "7,5");
  EXPECT_TRUE(after.enabled(Control::Beat));

  // A file of the nine alone, and one whose channels are beyond the list: the nine as stored,
  // Mono with the default beat.
  for (const char* channels : {"", "6", "left"}) {
    SCOPED_TRACE(channels);
    StoredValues values = allChanged();
    if (*channels != 0) values["Channels"] = channels;
    writeFile(values);
    MemoryControls older;
    older.setItemIndex(Control::Channels, 3);
    older.setText(Control::Beat, "9");
    older.setEnabled(Control::Beat, true);
    RestoreApplicationSettings(older);
    expectAllChanged(older);
    EXPECT_EQ(older.text(Control::Channels), "Mono");
    EXPECT_EQ(older.text(Control::Beat), "4");
    EXPECT_FALSE(older.enabled(Control::Beat));
  }
}

// Dither is kept under a key of its own; a file without it, as older ones are, has it off.
TEST_F(AppSettingsTest, DitherIsKeptAndOffWhereAFileDoesNotSay) {
  MemoryControls before;
  before.setMenuChecked(MenuOption::Dither, true);
  ASSERT_TRUE(StoreApplicationSettings(before).ok);
  EXPECT_NE(fileText().find("Dither=1\n"), std::string::npos) << fileText();
  MemoryControls after;
  RestoreApplicationSettings(after);
  EXPECT_TRUE(after.menuChecked(MenuOption::Dither));

  writeFile(allChanged());
  MemoryControls older;
  older.setMenuChecked(MenuOption::Dither, true);
  RestoreApplicationSettings(older);
  expectAllChanged(older);
  EXPECT_FALSE(older.menuChecked(MenuOption::Dither));
}

// The soft start and stop, its length and the note reference are kept under keys of their own; a
// file without them, or with values out of their range, gives the defaults.
TEST_F(AppSettingsTest, TheFadeAndTheNoteReferenceAreKeptAndDefaultWhereAFileDoesNotSay) {
  MemoryControls before;
  before.setMenuChecked(MenuOption::SoftStartStop, true);
  ASSERT_TRUE(setFadeLength(250));
  ASSERT_TRUE(setNoteReference(432.5));
  ASSERT_TRUE(StoreApplicationSettings(before).ok);
  setFadeLength(kDefaultFadeMs);
  setNoteReference(kDefaultNoteReference);
  MemoryControls after;
  RestoreApplicationSettings(after);
  EXPECT_TRUE(after.menuChecked(MenuOption::SoftStartStop));
  EXPECT_EQ(fadeLength(), 250);
  EXPECT_EQ(noteReference(), 432.5);
  // A reference of many digits, as a hand-edited file may hold, comes back as it was read.
  ASSERT_TRUE(setNoteReference(432.123456789012));
  ASSERT_TRUE(StoreApplicationSettings(after).ok);
  setNoteReference(kDefaultNoteReference);
  RestoreApplicationSettings(after);
  EXPECT_EQ(noteReference(), 432.123456789012);

  for (const bool outOfRange : {false, true}) {
    StoredValues values = allChanged();
    if (outOfRange) {
      values["FadeLength"] = "0";
      values["NoteReference"] = "1000";
      values["SoftStartStop"] = "x";
    }
    const bool extra = outOfRange;
    writeFile(values);
    MemoryControls older;
    older.setMenuChecked(MenuOption::SoftStartStop, true);
    RestoreApplicationSettings(older);
    expectAllChanged(older);
    EXPECT_FALSE(older.menuChecked(MenuOption::SoftStartStop)) << extra;
    EXPECT_EQ(fadeLength(), kDefaultFadeMs) << extra;
    EXPECT_EQ(noteReference(), kDefaultNoteReference) << extra;
  }
}

// The noise's seed takes all 64 bits under a key of its own; a file without it, or with
// anything but a whole number in range there, gives the default seed.
TEST_F(AppSettingsTest, TheNoiseSeedIsKeptWholeAndDefaultWhereAFileDoesNotSay) {
  for (const uint64_t seed : {uint64_t{0}, uint64_t{4294967296}, ~uint64_t{0}}) {
    setNoiseSeed(seed);
    ASSERT_TRUE(StoreApplicationSettings(MemoryControls{}).ok);
    EXPECT_NE(fileText().find("NoiseSeed=" + std::to_string(seed) + "\n"), std::string::npos)
        << fileText();
    setNoiseSeed(kDefaultNoiseSeed);
    MemoryControls after;
    RestoreApplicationSettings(after);
    EXPECT_EQ(noiseSeed(), seed);
  }
  for (const char* bad : {"", "-1", "18446744073709551616", "12x", "+12", "0x10", "1e3"}) {
    SCOPED_TRACE(bad);
    StoredValues values = allChanged();
    if (*bad != '\0') values["NoiseSeed"] = bad;
    writeFile(values);
    setNoiseSeed(99);
    MemoryControls older;
    RestoreApplicationSettings(older);
    expectAllChanged(older);
    EXPECT_EQ(noiseSeed(), kDefaultNoiseSeed);
  }
}

TEST_F(AppSettingsTest, EachOptionIsKeptUnderItsOwnName) {
  const std::pair<MenuOption, const char*> options[] = {
      {MenuOption::FlashScreenWhenFinished, "Flashscreenwhenfinished"},
      {MenuOption::DisableScreensaver, "DisableScreensaver"},
      {MenuOption::ShowFrequencySlider, "FreqSlider1"},
  };
  for (const auto& [option, name] : options) {
    SCOPED_TRACE(name);
    MemoryControls before;
    for (const auto& [each, eachName] : options) before.setMenuChecked(each, each == option);
    ASSERT_TRUE(StoreApplicationSettings(before).ok);
    EXPECT_NE(fileText().find(std::string(name) + "=1\n"), std::string::npos);

    MemoryControls after;
    RestoreApplicationSettings(after);
    for (const auto& [other, otherName] : options) {
      EXPECT_EQ(after.menuChecked(other), other == option) << otherName;
    }
  }
}

TEST_F(AppSettingsTest, WithoutFsEveryValueTakesItsDefault) {
  StoredValues values = allChanged();
  values.erase("Fs");
  writeFile(values);
  MemoryControls controls;
  RestoreApplicationSettings(controls);
  expectDefaults(controls);
}

TEST_F(AppSettingsTest, OneUnreadableValueGivesAllNineDefaults) {
  // "Buffers" as text, as a negative number, beyond 32 bits, as a fraction, empty.
  for (const char* bad : {"abc", "-1", "4294967296", "1.5", "", "2x"}) {
    SCOPED_TRACE(bad);
    StoredValues values = allChanged();
    values["Buffers"] = bad;
    writeFile(values);
    MemoryControls controls;
    CountingSink sink;
    controls.setEventSink(&sink);
    RestoreApplicationSettings(controls);
    expectDefaults(controls);
    EXPECT_EQ(sink.offsetClicks, 0);
    ASSERT_TRUE(QFile::remove(file()));
  }
}

TEST_F(AppSettingsTest, UnreadableLastValueUndoesTheEarlierOnes) {
  StoredValues values = allChanged();
  values.erase("PositiveOffset");
  writeFile(values);
  MemoryControls controls;
  RestoreApplicationSettings(controls);
  expectDefaults(controls);
}

// Found by fuzzing the restore: a line without "=" makes the whole file unreadable as
// settings. The start takes the defaults; the close used to report that it could not save,
// although it had, and carried the unreadable entries over into the new file.
TEST_F(AppSettingsTest, AFileThatDoesNotReadAsSettingsIsReplacedWholeAtClose) {
  writeFile(allChanged());
  MemoryControls changed;
  RestoreApplicationSettings(changed);
  writeBytes(QByteArray::fromBase64(
      "W0dlLmVyYWxdCkZzPTEKQnUKU291bmRRPTEKV2F2ZUZvcm09MApGbGFzaDIxNDc0ODM2NDhzY3JlZW53aGVuZmlu"
      "aXNnZWQ9MApEaXNhYmxlU2NyZWVuc2F2ZXI9MApGcmVxU2xpZGVyMT0xClBvc2l0aXZlT2Zmc2V0PTEK"));

  MemoryControls unreadable;
  RestoreApplicationSettings(unreadable);
  expectDefaults(unreadable);

  const StoreResult stored = StoreApplicationSettings(changed);
  EXPECT_TRUE(stored.ok) << stored.message;
  EXPECT_EQ(fileText().find("Ge.eral"), std::string::npos) << fileText();
  MemoryControls next;
  RestoreApplicationSettings(next);
  expectAllChanged(next);
}

// A binary file put in the settings' place reads as a heap of keys; the close writes the
// program's nine values and nothing of that heap.
TEST_F(AppSettingsTest, OnlyTheProgramsOwnValuesAreWrittenBack) {
  std::string junk = "[General]\nFs=4\nJunk=\x01\x02\x03\n\x7f\x80\xff=\xfe\n";
  for (int i = 0; i < 64; ++i) junk += "k" + std::to_string(i) + "=" + std::string(8, 'x') + "\n";
  junk += "[Other]\nkey=value\n";
  writeBytes(QByteArray::fromStdString(junk));
  MemoryControls controls;
  RestoreApplicationSettings(controls);

  ASSERT_TRUE(StoreApplicationSettings(controls).ok);
  std::vector<std::string> lines;
  const std::string text = fileText();
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Beat=4", "BufferSize=2", "Buffers=2", "Channels=0", "DisableScreensaver=0",
                       "Dither=0", "FadeLength=10", "Flashscreenwhenfinished=0", "FreqSlider1=0",
                       "Fs=1", "NoiseSeed=1", "NoteReference=440", "PositiveOffset=0",
                       "SoftStartStop=0", "SoundQ=1", "WaveForm=0", "[General]"}))
      << text;
}

TEST_F(AppSettingsTest, AnyNonZeroOptionReadsCheckedAndIsWrittenBackAsOne) {
  StoredValues values = allChanged();
  values["DisableScreensaver"] = "2";
  values["Flashscreenwhenfinished"] = "4294967295";
  writeFile(values);
  MemoryControls controls;
  RestoreApplicationSettings(controls);
  EXPECT_TRUE(controls.menuChecked(MenuOption::DisableScreensaver));
  EXPECT_TRUE(controls.menuChecked(MenuOption::FlashScreenWhenFinished));

  ASSERT_TRUE(StoreApplicationSettings(controls).ok);
  const std::string text = fileText();
  EXPECT_NE(text.find("DisableScreensaver=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Flashscreenwhenfinished=1\n"), std::string::npos) << text;
}

TEST_F(AppSettingsTest, StoredPositiveOffsetRunsTheApplyOnceAndLeavesTheMissingSliderAlone) {
  StoredValues values;
  for (const char* name : {"Fs", "Buffers", "BufferSize", "SoundQ", "WaveForm",
                           "Flashscreenwhenfinished", "DisableScreensaver"}) {
    values[name] = "0";
  }
  values["Fs"] = "2";  // 22050 Hz bandwidth
  values["FreqSlider1"] = "1";
  values["PositiveOffset"] = "1";
  writeFile(values);

  MemoryControls controls;
  testing::FakeToneOutput output;
  ToneEngine engine(controls, output);
  CountingSink sink(&engine.wiring);
  controls.setEventSink(&sink);
  RestoreApplicationSettings(controls);

  EXPECT_EQ(sink.offsetClicks, 1);
  EXPECT_TRUE(controls.menuChecked(MenuOption::ShowFrequencySlider));
  EXPECT_TRUE(controls.checked(Control::chkPositiveOffset));
  // The apply ran with the bandwidth restored before it, and found no slider to move.
  EXPECT_TRUE(engine.values.PositiveOffsetOn);
  EXPECT_EQ(engine.values.SampleRate, 44100);
  EXPECT_FALSE(controls.sliderExists());
  EXPECT_EQ(controls.sliderPosition(), 0);
  controls.setEventSink(&engine.wiring);
}

TEST_F(AppSettingsTest, AnIndexOutsideItsListFallsBackToThatListsDefaultOnly) {
  StoredValues values = allChanged();
  values["Fs"] = "7";  // one past the widest bandwidth
  values["SoundQ"] = "4294967295";  // how a list without selection is stored
  values["WaveForm"] = "7";  // one past Band noise
  writeFile(values);

  MemoryControls controls;
  testing::FakeToneOutput output;
  ToneEngine engine(controls, output);
  RestoreApplicationSettings(controls);

  EXPECT_EQ(controls.text(Control::FSList), "11025");
  EXPECT_EQ(controls.text(Control::cboSoundQuality), "16 bit");
  EXPECT_EQ(controls.itemIndex(Control::WaveForm), 0);
  EXPECT_EQ(controls.text(Control::Buffers), "2");  // the values in range stay as stored
  EXPECT_EQ(controls.text(Control::BufferSizeEdit), "64536");
  EXPECT_TRUE(controls.checked(Control::chkPositiveOffset));
  EXPECT_EQ(engine.parameters.sampleRateFromBandwidth(), 22050);
}

TEST_F(AppSettingsTest, AListWithoutSelectionIsStoredAsAllBitsSetAndRestoredToItsDefault) {
  MemoryControls before;  // the lists of the initial layout have no selection
  ASSERT_TRUE(StoreApplicationSettings(before).ok);
  EXPECT_NE(fileText().find("Fs=4294967295\n"), std::string::npos) << fileText();

  MemoryControls after;
  RestoreApplicationSettings(after);
  EXPECT_EQ(after.text(Control::FSList), "11025");
  EXPECT_EQ(after.text(Control::Buffers), "4");
  // The options were written as the initial layout had them: both checked.
  EXPECT_TRUE(after.menuChecked(MenuOption::DisableScreensaver));
  EXPECT_TRUE(after.menuChecked(MenuOption::FlashScreenWhenFinished));
}

TEST_F(AppSettingsTest, AFolderThatCannotBeCreatedIsReportedNotThrown) {
  // A plain file where the folder belongs defeats even a superuser.
  QFile blocker(folder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  MemoryControls controls;
  StoreResult result;
  EXPECT_NO_THROW(result = StoreApplicationSettings(controls));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find(file().toStdString()), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("could not save"), std::string::npos) << result.message;
}

TEST_F(AppSettingsTest, AFileThatIsAFolderIsReported) {
  ASSERT_TRUE(QDir().mkpath(file()));
  MemoryControls controls;
  const StoreResult result = StoreApplicationSettings(controls);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());
}

// A FIFO in place of the file would hold the start until someone writes into it: neither the
// restore nor the save opens it. A helper stands by to feed a reader that does block, so that
// a regression fails here instead of hanging.
TEST_F(AppSettingsTest, AFifoInPlaceOfTheFileGivesTheDefaultsAndTheSaveReportsIt) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  const std::string fifo = file().toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done = false, aReaderBlocked = false;
  std::thread feeder([&] {
    while (!done) {
      // Succeeds only while someone has the FIFO open for reading.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        aReaderBlocked = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  MemoryControls controls;  // its initial layout has both Tools options checked
  RestoreApplicationSettings(controls);
  expectDefaults(controls);
  const StoreResult result = StoreApplicationSettings(controls);
  done = true;
  feeder.join();

  EXPECT_FALSE(aReaderBlocked);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Quor Generator could not save its settings to \"" + fifo +
                                "\": that name is no regular file (a FIFO, a device, a socket "
                                "or a folder), which is neither read nor written. The next start "
                                "uses the default settings.");
  struct stat status {};
  ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(AppSettingsTest, AFullDiskIsReportedAndKeepsTheSavedFile) {
  const StoredValues values = allChanged();
  writeFile(values);
  // A file size limit fails writes as a full disk does, for the superuser too.
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit tiny = previous;
  tiny.rlim_cur = 16;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);

  MemoryControls controls;
  const StoreResult result = StoreApplicationSettings(controls);
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(result.ok);
  const std::string text = fileText();
  for (const auto& [name, value] : values) {
    EXPECT_NE(text.find(name + "=" + value + "\n"), std::string::npos) << name << "\n" << text;
  }
}

TEST_F(AppSettingsTest, AReadOnlyFolderIsReportedAndKeepsTheSavedFile) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  StoredValues values = allChanged();
  writeFile(values);
  ASSERT_EQ(chmod(QFile::encodeName(file()).constData(), 0444), 0);
  ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0555), 0);

  MemoryControls controls;
  const StoreResult result = StoreApplicationSettings(controls);
  chmod(QFile::encodeName(folder()).constData(), 0755);
  EXPECT_FALSE(result.ok);
  // The next run reads the file as it was saved before.
  const std::string text = fileText();
  for (const auto& [name, value] : values) {
    EXPECT_NE(text.find(name + "=" + value + "\n"), std::string::npos) << name << "\n" << text;
  }
}

}  // namespace
}  // namespace quor
