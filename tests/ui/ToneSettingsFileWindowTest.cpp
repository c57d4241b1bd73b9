// SPDX-License-Identifier: GPL-3.0-or-later
// Tone settings files from the File menu and the command line, with the file dialogs answered
// by the test.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WindowFixture.h"

namespace quor::testing {
namespace {

// A hand-edited file: LF line ends, Booleans in other letter cases and as numbers.
const char* const kHandEdited =
    "Bass\n55\n20\n200\nsweep\n8\n90\n1\ntrue\n0\n4\n30\n"
    "Treble\n8000\n100\n10000\nconstant\n3\n100\n2\nFALSE\n1\n0\n50\n"
    "Three\n1000\n100\n10000\nconstant\n3\n100\n0\nTrue\nTrue\n0\n50\n"
    "Four\n1000\n100\n10000\nconstant\n3\n100\n0\nTrue\nTrue\n0\n50\n";

// Each test begins with the program window already shown and gets its own temporary folder, so no
// test ever sees files another one wrote; the helpers read and write files in that folder, press
// the file shortcuts, check the one dialog that was requested, read the preset captions, and
// rebuild the window with a command line.
class ToneSettingsFileWindowTest : public WindowTest {
 protected:
  ToneSettingsFileWindowTest() { showWindow(); }

  // Every file a test touches is joined to the temporary folder, and the name may hold a
  // subfolder, as in gone/x.qvp, which the save failure case relies on not existing.
  QString path(const char* name) const { return QDir(folder.path()).filePath(name); }
  // ASSERT inside a void helper returns only from this helper, so if the open fails the test
  // reports it and then carries on.
  void write(const char* name, const QByteArray& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened reads as an empty byte array, so a save that never happened shows
  // up as a failed contains check.
  QByteArray read(const char* name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Sent to the main window: Ctrl+S runs the save command and Ctrl+L runs the load command.
  void pressCtrl(Qt::Key key) { QTest::keyClick(window.get(), key, Qt::ControlModifier); }

  // The one dialog shown so far: its kind, filter and default extension.
  void expectOneDialog(const std::string& kind, const QString& filter) const {
    // The ASSERT stops the check before an empty request list is indexed; save and open expect
    // different captions for the same pipe-separated filter, and both must default to qvp.
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].first, kind);
    EXPECT_EQ(dialogs.requests[0].second.filter, filter);
    EXPECT_EQ(dialogs.requests[0].second.defaultExtension, "qvp");
  }

  // The four preset buttons are read in slot order 1 to 4, so a comparison shows which slot
  // carries which caption.
  QStringList captions() const {
    QStringList texts;
    for (const char* name : {"PresetButton1", "PresetButton2", "PresetButton3", "PresetButton4"}) {
      texts << child<QPushButton>(name)->text();
    }
    return texts;
  }

  // Starts the program's window again with a command line.
  void restartWith(const std::vector<std::string>& arguments) {
    // The fixture's services are copied and only the command line changes, so the new window still
    // answers to the same fake dialogs, output and presenter.
    GeneratorServices withArguments = services();
    withArguments.arguments = arguments;
    // The old window is destroyed before the new one is built, so the two never exist at the same
    // time.
    window.reset();
    window = createProgramWindows(withArguments);
    showWindow();
  }

  // The folder is removed with everything in it when the fixture is destroyed at the end of each
  // test.
  QTemporaryDir folder;
};

TEST_F(ToneSettingsFileWindowTest, SavedPresetsComeBackFromTheCommandLine) {
  window->setText(Control::fEdit, "440");
  window->findChild<QAction*>("StorePreset2")->trigger();
  window->findChild<QAction*>("RenamePreset2")->trigger();
  QLineEdit* nameEdit = field("PresetNameEdit2");
  nameEdit->selectAll();
  QTest::keyClicks(nameEdit, "A440");
  QTest::keyClick(nameEdit, Qt::Key_Return);

  // The fake dialog answers with whatever chosen holds, so the answer has to be set before the
  // shortcut is pressed.
  dialogs.chosen = path("mine.qvp");
  pressCtrl(Qt::Key_S);
  expectOneDialog("save", "QVP presets|*.qvp");
  // The saved file uses CRLF line ends: slot 2's record begins with its new name, then 440, then
  // the fields that were left as they stood.
  EXPECT_TRUE(read("mine.qvp").contains("\r\nA440\r\n440\r\n100\r\n10000\r\nconstant\r\n"));
  // A file save that works adds nothing to the error box.
  EXPECT_EQ(presenter.errors, std::vector<std::string>{});

  restartWith({path("mine.qvp").toStdString()});
  EXPECT_EQ(captions(), (QStringList{"Memory 1", "A440", "Memory 3", "Memory 4"}));
  EXPECT_EQ(field("fEdit")->text(), "1000");  // loading recalls nothing
  QTest::mouseClick(child<QPushButton>("PresetButton2"), Qt::LeftButton);
  EXPECT_EQ(field("fEdit")->text(), "440");
}

TEST_F(ToneSettingsFileWindowTest, LoadingReplacesThePresetsAndTheirCaptionsOnly) {
  write("hand.qvp", kHandEdited);
  // Setting fEdit to 777 before the load shows that loading leaves the current fields alone.
  window->setText(Control::fEdit, "777");
  dialogs.chosen = path("hand.qvp");
  pressCtrl(Qt::Key_L);
  expectOneDialog("open", "Quor Tone Presets|*.qvp");
  EXPECT_EQ(presenter.errors, std::vector<std::string>{});
  EXPECT_EQ(captions(), (QStringList{"Bass", "Treble", "Three", "Four"}));
  EXPECT_EQ(field("fEdit")->text(), "777");
  // Recalling Bass applies its saved lines: the sweep page, fInit 20, waveform index 1, loop on
  // from "true" and logarithmic off from 0.
  QTest::mouseClick(child<QPushButton>("PresetButton1"), Qt::LeftButton);
  EXPECT_EQ(window->activePage(), SignalPage::Sweep);
  EXPECT_EQ(field("fInit")->text(), "20");
  EXPECT_EQ(window->itemIndex(Control::WaveForm), 1);
  EXPECT_TRUE(window->checked(Control::chkLoop));
  EXPECT_FALSE(window->checked(Control::Logarithmic));
}

TEST_F(ToneSettingsFileWindowTest, FailuresShowTheirMessageInTheErrorBox) {
  QByteArray emptyWaveForm = kHandEdited;
  emptyWaveForm.replace("\n2\nFALSE\n", "\n\nFALSE\n");  // slot 2's WaveForm line
  write("broken.qvp", emptyWaveForm);
  const QString noFolder = path("gone/x.qvp");
  // Files that were there when the dialog listed them and are gone or changed when read.
  write("vanished.qvp", kHandEdited);
  // The file is written and then removed, so its path names a file that existed but is now gone.
  ASSERT_TRUE(QFile::remove(path("vanished.qvp")));
  // A folder with a .qvp name cannot be read as a file, and the expected message for it is access
  // denied, not file not found.
  ASSERT_TRUE(QDir(folder.path()).mkdir("now-a-folder.qvp"));
  const struct {
    Qt::Key key;
    QString file;
    std::string message;
  } cases[] = {
      {Qt::Key_L, path("vanished.qvp"), "The specified file was not found."},
      {Qt::Key_L, path("now-a-folder.qvp"), "File access denied."},
      {Qt::Key_L, path("broken.qvp"), "Invalid numeric input."},
      {Qt::Key_S, noFolder, "Invalid file name - " + noFolder.toStdString() + "."},
  };
  // The errors are cleared in each round so each message is checked on its own; each case answers
  // the dialog and then presses its shortcut.
  for (const auto& c : cases) {
    presenter.errors.clear();
    dialogs.chosen = c.file;
    pressCtrl(c.key);
    EXPECT_EQ(presenter.errors, std::vector<std::string>{c.message});
  }
  // The broken file's first slot and slot 2's name were read before its waveform line, but
  // the captions keep the names they showed.
  EXPECT_EQ(captions(), (QStringList{"Memory 1", "Memory 2", "Memory 3", "Memory 4"}));
  // These slots are 1-based: the broken load kept slot 1 and slot 2's name, and slot 3 was never
  // reached.
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Name, "Bass");
  EXPECT_EQ(memorySlot(window->presets().memories, 2).Name, "Treble");
  EXPECT_EQ(memorySlot(window->presets().memories, 3).Name, "Memory 3");
}

TEST_F(ToneSettingsFileWindowTest, BothCommandsStopAPlayingToneBeforeTheirDialog) {
  // The check runs for both load and save. F5 starts a tone, the whileOpen hook records whether
  // output is still active while the dialog is up, and an empty chosen cancels the dialog.
  for (Qt::Key key : {Qt::Key_L, Qt::Key_S}) {
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_TRUE(output.active());
    bool playingWhileOpen = true;
    dialogs.whileOpen = [&] { playingWhileOpen = output.active(); };
    dialogs.chosen.clear();  // cancelled
    pressCtrl(key);
    EXPECT_FALSE(playingWhileOpen) << key;
    EXPECT_FALSE(output.active()) << key;
  }
  EXPECT_EQ(presenter.errors, std::vector<std::string>{});
  // A save that was cancelled writes nothing into the folder.
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ToneSettingsFileWindowTest, TheFirstArgumentIsLoadedWhenItIsAFileEndingInQvp) {
  write("hand.qvp", kHandEdited);
  write("UPPER.QVP", kHandEdited);
  write("nodotqvp", kHandEdited);
  QByteArray unfinished = kHandEdited;
  // The file is cut just before slot 2's FALSE, so reading that Boolean finds no text where it
  // expects one.
  unfinished.truncate(unfinished.indexOf("FALSE"));
  write("unfinished.qvp", unfinished);
  ASSERT_TRUE(QDir(folder.path()).mkdir("folder.qvp"));
  const struct {
    std::vector<std::string> arguments;
    QString firstCaption;
    std::vector<std::string> errors;
  } cases[] = {
      {{path("hand.qvp").toStdString()}, "Bass", {}},
      {{path("nodotqvp").toStdString()}, "Bass", {}},
      {{path("UPPER.QVP").toStdString()}, "Memory 1", {}},
      {{path("missing.qvp").toStdString()}, "Memory 1", {}},
      {{path("folder.qvp").toStdString()}, "Memory 1", {}},
      {{"--verbose", path("hand.qvp").toStdString()}, "Memory 1", {}},
      {{path("unfinished.qvp").toStdString()},
       "Memory 1",
       {"Could not convert variant of type (UnicodeString) into type (Boolean)"}},
  };
  // Cases: nodotqvp loads even though it has no dot, UPPER.QVP does not, a missing file or a
  // folder is skipped silently, a leading --verbose means hand.qvp is not loaded, and the cut file
  // reports its conversion error.
  for (const auto& c : cases) {
    presenter.errors.clear();
    restartWith(c.arguments);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(captions().front(), c.firstCaption) << c.arguments.back();
    EXPECT_EQ(presenter.errors, c.errors) << c.arguments.back();
  }
  // The failed load kept what it had read: slot 1 whole, slot 2 up to its waveform.
  EXPECT_EQ(memorySlot(window->presets().memories, 1).Name, "Bass");
  // These checks run after the last case, the unfinished file, whose slot 2 got as far as its
  // waveform line.
  EXPECT_EQ(memorySlot(window->presets().memories, 2).WaveForm, 2);
}

TEST(FileDialogsTest, FiltersInQtsFormAndTheDefaultExtension) {
  const struct {
    QString filter, qt;
  } filters[] = {
      {"QVP presets|*.qvp", "QVP presets (*.qvp)"},
      {"QVP Script|*.qvs|All Files|*.*", "QVP Script (*.qvs);;All Files (*)"},
      {"Two kinds|*.a;*.b", "Two kinds (*.a *.b)"},
  };
  // Each "name|patterns" pair becomes "name (patterns)". Pairs are joined with ";;", a ';' between
  // patterns becomes a space, and *.* becomes *.
  for (const auto& f : filters) EXPECT_EQ(qtNameFilters(f.filter), f.qt) << f.filter.toStdString();
  // The file named nodot must really exist, because completedFileName treats an existing file
  // without an extension differently when opening and when saving.
  QTemporaryDir folder;
  const QString existing = QDir(folder.path()).filePath("nodot");
  ASSERT_TRUE(QFile(existing).open(QIODevice::WriteOnly));
  const struct {
    QString typed;
    bool opening;
    QString chosen;
  } names[] = {
      {"/home/u/mine", false, "/home/u/mine.qvp"},
      {"/home/u/mine", true, "/home/u/mine.qvp"},
      {"/home/u/mine.qvp", false, "/home/u/mine.qvp"},
      {"/home/u/mine.txt", false, "/home/u/mine.txt"},
      {"/home/u/mine.", false, "/home/u/mine.qvp"},
      {"/home/u.v/mine", false, "/home/u.v/mine.qvp"},
      {existing, true, existing},
      {existing, false, existing + ".qvp"},
      {"", false, ""},
  };
  // The cases show: a name without an extension gets .qvp, a trailing dot becomes .qvp, a dot in a
  // folder name does not count, another extension stays as it is, and empty stays empty.
  for (const auto& n : names) {
    EXPECT_EQ(completedFileName(n.typed, "qvp", n.opening), n.chosen) << n.typed.toStdString();
  }
}

}  // namespace
}  // namespace quor::testing
