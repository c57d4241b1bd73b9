// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps its output settings, waveform, options and positive offset between runs,
// and nothing else; a settings file that cannot be written is said once and the close goes on.
#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "AppSettings.h"
#include "TfrmFrequencySlider.h"
#include "WindowFixture.h"

namespace quor::testing {
namespace {

// Adds a close-and-reopen cycle to the window fixture, so a test can check what one run leaves for
// the next. open() builds every window from the same output, presenter and two-device list, so the
// stored settings are the only thing that differs between runs.
class KeptSettingsTest : public WindowTest {
 protected:
  // Closes the window as the user does and opens the program's window again.
  void restart() {
    // The close has to come first, because the reopened window reads what the closed one wrote.
    close();
    open();
  }
  void close() {
    window->close();
    // Dropping the window right after its close means no window exists while the settings file is
    // changed by hand (as the junk test does), and open() then starts from nothing.
    window.reset();
  }
  void open() {
    GeneratorServices services;
    services.output = &output;
    services.deviceItems = {"System default output", "Card A"};
    services.messages = &presenter;
    // The help folder comes from a build-time definition, not from the settings.
    services.helpFolder = QUOR_HELP_SOURCE_DIR;
    window = createProgramWindows(services);
  }
  // Returns the folder named by XDG_CONFIG_HOME, under which the program keeps its settings
  // folder; the unwritable-file test puts a plain file where that folder should be.
  static std::filesystem::path configHome() { return std::getenv("XDG_CONFIG_HOME"); }
};

// Runs before anything is changed, so these are the values with no stored settings. The engine's
// rate of 22050 is checked apart from the list's 11025, because the two values differ.
TEST_F(KeptSettingsTest, AFirstStartHasTheDefaults) {
  EXPECT_EQ(window->text(Control::FSList), "11025");
  EXPECT_EQ(window->text(Control::Buffers), "4");
  EXPECT_EQ(window->text(Control::BufferSizeEdit), "16384");
  EXPECT_EQ(window->text(Control::cboSoundQuality), "16 bit");
  EXPECT_EQ(window->itemIndex(Control::WaveForm), 0);
  for (MenuOption option : {MenuOption::ShowFrequencySlider, MenuOption::DisableScreensaver,
                            MenuOption::FlashScreenWhenFinished}) {
    EXPECT_FALSE(window->menuChecked(option));
  }
  EXPECT_FALSE(window->checked(Control::chkPositiveOffset));
  EXPECT_EQ(window->engine().values.SampleRate, 22050);
}

// Changes kept settings and tone values together. After the restart the kept ones read back by
// item text: FSList index 3 is 24000, Buffers index 0 is 2, BufferSizeEdit index 4 is 64536 and
// quality index 0 is 8 bit. Frequency, level and loop go back to their first values.
TEST_F(KeptSettingsTest, CloseAndReopenKeepsTheNineAndNothingElse) {
  window->setItemIndex(Control::FSList, 3);
  window->setItemIndex(Control::Buffers, 0);
  window->setItemIndex(Control::BufferSizeEdit, 4);
  window->setItemIndex(Control::cboSoundQuality, 0);
  window->setItemIndex(Control::WaveForm, 2);
  window->setMenuChecked(MenuOption::FlashScreenWhenFinished, true);
  window->setMenuChecked(MenuOption::DisableScreensaver, true);
  window->setChecked(Control::chkPositiveOffset, true);
  window->setText(Control::fEdit, "440");
  window->setText(Control::Amplitude, "70");
  window->setChecked(Control::chkLoop, false);

  restart();

  EXPECT_EQ(window->text(Control::FSList), "24000");
  EXPECT_EQ(window->text(Control::Buffers), "2");
  EXPECT_EQ(window->text(Control::BufferSizeEdit), "64536");
  EXPECT_EQ(window->text(Control::cboSoundQuality), "8 bit");
  EXPECT_EQ(window->itemIndex(Control::WaveForm), 2);
  EXPECT_TRUE(window->menuChecked(MenuOption::FlashScreenWhenFinished));
  EXPECT_TRUE(window->menuChecked(MenuOption::DisableScreensaver));
  EXPECT_FALSE(window->menuChecked(MenuOption::ShowFrequencySlider));
  EXPECT_TRUE(window->checked(Control::chkPositiveOffset));
  EXPECT_TRUE(window->engine().values.PositiveOffsetOn);
  // As at a first start (list 11025, engine 22050), the engine's rate is twice the list's text, so
  // the restored index reaches the engine and not only the list.
  EXPECT_EQ(window->engine().values.SampleRate, 48000);
  // The output's quantization follows the restored "8 bit" quality.
  EXPECT_EQ(output.quantization(), 8);
  // The tone itself starts from the window's initial values again.
  EXPECT_EQ(window->text(Control::fEdit), "1000");
  EXPECT_EQ(window->text(Control::Amplitude), "100");
  EXPECT_TRUE(window->checked(Control::chkLoop));
  // No message means that writing the settings at the close and reading them at the reopen both
  // went without complaint.
  EXPECT_TRUE(presenter.messages.empty());
}

// A kept slider check must not show the slider at start. The first choice of the item after the
// restart clears the check and leaves the slider hidden; only a second choice shows it.
TEST_F(KeptSettingsTest, AStoredSliderCheckComesBackWithTheSliderWindowHidden) {
  window->setMenuChecked(MenuOption::ShowFrequencySlider, true);
  restart();
  QAction* item = window->findChild<QAction*>("ShowFrequencySlider");
  TfrmFrequencySlider& slider = *window->frmFrequencySlider();
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(slider.isVisible());
  window->setText(Control::fEdit, "440");
  // The frequency is applied through fEditExit while the slider is hidden, and the slider is
  // positioned from it all the same.
  window->engine().parameters.fEditExit();
  EXPECT_EQ(slider.position(), 2342);  // it follows every apply all the same
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(slider.isVisible());
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(slider.isVisible());
}

TEST_F(KeptSettingsTest, AnUnwritableSettingsFileIsSaidOnceAndTheCloseGoesOn) {
  // A file where the settings folder should be: nothing can be written below it.
  QFile blocker(QString::fromStdString((configHome() / "Nerovane").string()));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A list is changed before the close, which is where the settings are written.
  window->setItemIndex(Control::FSList, 4);
  window->show();
  window->close();
  EXPECT_FALSE(window->isVisible());
  // Exactly one message: the failed write is reported once, and the window above still closed.
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_NE(presenter.messages[0].find("could not save its settings"), std::string::npos)
      << presenter.messages[0];
}

// Writes non-text bytes over the settings file while no window exists. A new window then falls
// back to the defaults, and its own close writes a file that a fresh QSettings reads without
// error.
TEST_F(KeptSettingsTest, ASettingsFileOfBinaryJunkGivesTheDefaultsAndAGoodFileAtClose) {
  window->setItemIndex(Control::FSList, 4);
  // The close writes FSList index 4 first; the junk written next replaces that file, so index 4
  // must not come back.
  close();
  QByteArray junk;
  for (int i = 0; i < 512; ++i) junk.append(static_cast<char>((i * 37) % 256));
  junk.append("\n[Nerovane]\nnot a setting\n");  // a section of its own, read only when asked
  const QString file = QString::fromStdString(ApplicationSettingsLocation());
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(junk);
  }
  open();
  // FSList is back at 11025, so the index 4 stored before the junk was lost with it.
  EXPECT_EQ(window->text(Control::FSList), "11025");
  EXPECT_EQ(window->text(Control::Buffers), "4");
  EXPECT_EQ(window->engine().values.SampleRate, 22050);

  window->setItemIndex(Control::Buffers, 0);
  restart();
  EXPECT_EQ(window->text(Control::Buffers), "2");
  EXPECT_EQ(window->text(Control::FSList), "11025");
  EXPECT_TRUE(presenter.messages.empty()) << presenter.messages.front();
  // Read as the next run reads it: QSettings trusts what this process has read of a path.
  QTemporaryDir copy;
  // A copy at a new path is read, so that the check cannot see values QSettings still holds in
  // this process for the original path.
  ASSERT_TRUE(QFile::copy(file, copy.filePath("next-run.conf")));
  QSettings nextRun(copy.filePath("next-run.conf"), QSettings::IniFormat);
  // Buffers is stored as its index, 0, not as the text "2" that the list shows.
  EXPECT_EQ(nextRun.value("Buffers").toString(), "0");
  // Asking for every key parses the whole file, so status() covers a format error anywhere in it,
  // not only in the one key read.
  nextRun.allKeys();
  EXPECT_EQ(nextRun.status(), QSettings::NoError);
}

}  // namespace
}  // namespace quor::testing
