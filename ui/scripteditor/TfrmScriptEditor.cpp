// SPDX-License-Identifier: GPL-3.0-or-later
#include "TfrmScriptEditor.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>

#include "FileDialogs.h"
#include "FileReplace.h"
#include "MessagePresenter.h"
#include "ProgramIcon.h"
#include "ScriptCheck.h"
#include "ScriptFile.h"
#include "ScriptInterpreter.h"
#include "ScriptText.h"
#include "ScriptTextEdit.h"
#include "ToneError.h"
#include "WindowLayout.h"

namespace quor {

namespace {

constexpr const char* kTitle = "Quor Script Editor";
// Each text change restarts this single-shot timer, so a check runs once typing has paused this
// long: keys 100 ms apart give one check, 150 ms after the last key.
constexpr int kCheckDelayMs = 150;  // a pause in typing, not every key
// The editor cannot ask a running generator for its settings: they come from the settings
// file, which the generator writes when its window closes.
constexpr const char* kKeptSettingsNote =
    "Output settings, waveform and offset: as Quor Generator saved them when its window last "
    "closed (changes in a generator that is open count once it closes).";

// What a new script holds: a tone that plays, the line that ends a run, and the language in
// comments below it, where the run never reads. Words of comments above the first tone would
// carry over into the fields that its line leaves out.
const std::vector<std::string> kExample{
    "tone 440 5 0 50 100",
    "end",
    "rem Lines after \"end\" are never read: notes belong here.",
    "rem A script plays its lines in turn. One space between fields, lower case words.",
    "rem tone HZ SECONDS PULSES DUTY LEVEL            e.g. tone 440 5 0 50 100",
    "rem sweep FROM TO SECONDS PULSES DUTY LEVEL LAW  e.g. sweep 100 1000 10 0 50 90 1 (log)",
    "rem esweep FROM TO SECONDS PULSES DUTY LEVEL     synchronized exponential sweep",
    "rem delay SECONDS, pause, repeat (from the top), end (the last line read)",
    "rem A field a line leaves out keeps the text it last had, a word of a rem line too:",
    "rem write out every field of a tone or sweep below a comment.",
};
// The new script's cursor: at the start of "end", where the next line goes.
constexpr int kExampleEndLine = 2;

// Open and Save As make the same request, so both list .qvs scripts and all files.
const FileDialogRequest kScriptFiles{{}, "QVP Script|*.qvs|All Files|*.*", "qvs"};

// Save is the default button, so Enter saves; any answer but Save or Discard falls to
// changesMayGo's default case and cancels.
QMessageBox::StandardButton askWithABox(QWidget* parent, const QString& name) {
  return QMessageBox::question(
      parent, kTitle, QString("Save the changes to %1 before they are lost?").arg(name),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
}

}  // namespace

// Only the timer belongs to the window from the start; the splitter, the tab widget and the tool
// bar take the other widgets below.
TfrmScriptEditor::TfrmScriptEditor(ScriptEditorServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(std::move(services)),
      text_(new ScriptTextEdit),
      findings_(new QListWidget),
      playLog_(new QPlainTextEdit),
      below_(new QTabWidget),
      bandwidth_(new QComboBox),
      checkSoon_(new QTimer(this)) {
  // A null service is filled by one the window owns, so the rest of the class calls dialogs and
  // messages without checking for null.
  if (services_.dialogs == nullptr) {
    ownDialogs_ = std::make_unique<QtFileDialogs>(this);
    services_.dialogs = ownDialogs_.get();
  }
  if (services_.messages == nullptr) {
    ownMessages_ = std::make_unique<MessageBoxPresenter>(this);
    services_.messages = ownMessages_.get();
  }
  if (!services_.askToSave) {
    services_.askToSave = [this](const QString& name) { return askWithABox(this, name); };
  }
  setWindowIcon(programIcon());
  resize(760, 540);

  playLog_->setReadOnly(true);
  playLog_->setFont(text_->font());
  below_->addTab(findings_, "Findings");
  below_->addTab(playLog_, "Play");
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(text_);
  split->addWidget(below_);
  // Extra height is shared 3 to 1: of 400 extra pixels the text gets 300 and the tabs below 100.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);

  for (const std::string& item : bandwidthItems())
    bandwidth_->addItem(QString::fromStdString(item));
  // The index is set before currentIndexChanged is connected, so this does not trigger a check of
  // its own.
  bandwidth_->setCurrentIndex(services_.play.bandwidthIndex);
  bandwidth_->setToolTip(
      "The bandwidth the script is checked and played at (Quor Generator's Bandwidth list)");
  // This must come before the connections: showPlayState and the play code need playAction_ and
  // stopAction_, which stay null until buildMenus sets them.
  buildMenus();

  checkSoon_->setSingleShot(true);
  checkSoon_->setInterval(kCheckDelayMs);
  connect(checkSoon_, &QTimer::timeout, this, &TfrmScriptEditor::check);
  // qOverload picks start() without an interval, so the 150 ms set above is used.
  connect(text_, &QPlainTextEdit::textChanged, checkSoon_, qOverload<>(&QTimer::start));
  // The findings depend on the bandwidth, so a change of it is checked at once, without the typing
  // pause.
  connect(bandwidth_, &QComboBox::currentIndexChanged, this, &TfrmScriptEditor::check);
  // This drives the "[*]" placeholder that setFileName puts in the title.
  connect(text_->document(), &QTextDocument::modificationChanged, this,
          &QWidget::setWindowModified);
  connect(text_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    // blockNumber counts from 0 and lines from 1; only the first of the line's messages fits the
    // status bar.
    const QString messages = text_->messagesOf(text_->textCursor().blockNumber() + 1);
    statusBar()->showMessage(messages.section('\n', 0, 0));
  });
  connect(findings_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { text_->goToLine(item->data(Qt::UserRole).toInt()); });
  // This runs last, once every connection exists, so the example script is checked and the title
  // is set.
  newScript();
}

TfrmScriptEditor::~TfrmScriptEditor() {
  // Disconnecting first keeps playEnded from running on a window that is being destroyed; the kill
  // is followed by a wait of up to a second for the process to end.
  if (process_ != nullptr) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(1000);
  }
}

void TfrmScriptEditor::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&New", QKeySequence::New, this, [this] {
    if (changesMayGo()) newScript();
  });
  file->addAction("&Open...", QKeySequence::Open, this, [this] {
    // The question comes before the file dialog, so a Cancel leaves the current script as it is.
    if (!changesMayGo()) return;
    const QString chosen = services_.dialogs->openFileName(kScriptFiles);
    if (!chosen.isEmpty()) openScript(chosen);
  });
  file->addAction("&Save", QKeySequence::Save, this, &TfrmScriptEditor::saveScript);
  file->addAction("Save &As...", QKeySequence::SaveAs, this, &TfrmScriptEditor::saveScriptAs);
  file->addSeparator();
  // close() goes through closeEvent, so Quit asks about unsaved changes like the window's close
  // button.
  file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

  QMenu* script = menuBar()->addMenu("&Script");
  playAction_ = script->addAction("&Play", Qt::Key_F5, this, &TfrmScriptEditor::play);
  stopAction_ = script->addAction("S&top", Qt::SHIFT | Qt::Key_F5, this, &TfrmScriptEditor::stop);

  QToolBar* bar = addToolBar("Script");
  // QMainWindow::saveState and restoreState find a tool bar by its object name.
  bar->setObjectName("ScriptBar");
  bar->addAction(playAction_);
  bar->addAction(stopAction_);
  bar->addSeparator();
  bar->addWidget(new QLabel(" Bandwidth (Hz): "));
  bar->addWidget(bandwidth_);
  showPlayState();
}

void TfrmScriptEditor::newScript() {
  text_->setScriptLines(kExample);
  // Setting the text marks the document modified; clearing the flag keeps a fresh example from
  // asking to be saved.
  text_->document()->setModified(false);
  text_->goToLine(kExampleEndLine);
  setFileName({});
  // Checking now also stops the timer that setScriptLines started through textChanged.
  check();
}

bool TfrmScriptEditor::openScript(const QString& path) {
  // A path that does not exist yet opens the example under that name and returns true; Save then
  // creates the file.
  if (!QFileInfo::exists(path)) {
    newScript();
    setFileName(path);
    statusBar()->showMessage(QString("%1 is new: Save writes it").arg(path));
    return true;
  }
  // A file this large is no script written by hand: the editor would take seconds and memory
  // by the gigabyte to lay it out, or fail for want of memory.
  if (const qint64 size = QFileInfo(path).size(); size > kLargestScriptBytes) {
    services_.messages->showError(
        QString("%1 is not opened: it holds %2 bytes, and the editor opens scripts of up to 1 MiB "
                "(%3 bytes); quorgen checks, plays and renders larger ones")
            .arg(path)
            .arg(size)
            .arg(kLargestScriptBytes));
    return false;
  }
  // Made once, before the read, for both out-of-memory paths below.
  const QString noMemory = QString("%1 is not opened: there is not enough memory for it").arg(path);
  std::vector<std::string> lines;
  try {
    // A ToneError from the read carries the text that is shown to the user unchanged.
    lines = readScriptLines(path.toStdString());
  } catch (const ToneError& e) {
    services_.messages->showError(QString::fromStdString(e.what()));
    return false;
  } catch (const std::bad_alloc&) {
    services_.messages->showError(noMemory);
    return false;
  }
  // The lines can be read and still not fit in the editor, so laying them out is guarded on its
  // own.
  try {
    text_->setScriptLines(lines);
  } catch (const std::bad_alloc&) {
    // Whatever part of the file the text took is no script to edit.
    lines = {};
    // newScript also clears fileName_, so a later Save cannot write the partial text over the
    // file.
    newScript();
    services_.messages->showError(noMemory);
    return false;
  }
  text_->document()->setModified(false);
  text_->goToLine(1);
  setFileName(path);
  check();
  return true;
}

bool TfrmScriptEditor::saveScript() {
  // An untitled script has no path yet, so Save becomes Save As.
  return fileName_.isEmpty() ? saveScriptAs() : writeTo(fileName_);
}

bool TfrmScriptEditor::saveScriptAs() {
  const QString chosen = services_.dialogs->saveFileName(kScriptFiles);
  if (chosen.isEmpty() || !writeTo(chosen)) return false;
  // The name changes only after a successful write, so a Save As that is cancelled or fails keeps
  // the old name.
  setFileName(chosen);
  return true;
}

bool TfrmScriptEditor::writeTo(const QString& path) {
  const std::vector<std::string> lines = text_->scriptLines();
  const std::string bytes = scriptFileBytes(lines);
  try {
    // On failure the document stays modified, so the title keeps its "*" and the changes are still
    // offered for saving.
    replaceFile(path.toStdString(), bytes);
  } catch (const ToneError& e) {
    services_.messages->showError(QString::fromStdString(e.what()));
    return false;
  }
  text_->document()->setModified(false);
  // The written bytes are read back as lines; any character that was replaced makes them differ,
  // e.g. "tone 440 → 5" comes back as "tone 440 ? 5".
  const bool lossless = scriptLinesOf(bytes) == lines;
  statusBar()->showMessage(lossless ? QString("Saved %1").arg(path)
                                    : QString("Saved %1; characters that Windows-1252 does not "
                                              "have were written as \"?\"")
                                          .arg(path));
  return true;
}

void TfrmScriptEditor::setFileName(const QString& path) {
  fileName_ = path;
  const QString name = path.isEmpty() ? QString("Untitled") : QFileInfo(path).fileName();
  setWindowTitle(QString("%1[*] - %2").arg(name, kTitle));
}

bool TfrmScriptEditor::changesMayGo() {
  if (!text_->document()->isModified()) return true;
  const QString name = fileName_.isEmpty() ? QString("Untitled") : QFileInfo(fileName_).fileName();
  // Save returns saveScript's result, so a save that fails or whose dialog is cancelled also stops
  // the action.
  switch (services_.askToSave(name)) {
    case QMessageBox::Save:
      return saveScript();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void TfrmScriptEditor::check() {
  // A check started by hand or by the bandwidth list stops a pending one, so a timeout does not
  // check the same text again.
  checkSoon_->stop();
  const ScriptCheck result =
      checkScript(text_->scriptLines(), bandwidth_->currentText().toStdString());
  text_->setFindings(result.findings);
  findings_->clear();
  for (const ScriptFinding& finding : result.findings) {
    const bool error = finding.severity == ScriptFinding::Severity::Error;
    auto* item = new QListWidgetItem(QString("Line %1: %2%3")
                                         .arg(finding.line)
                                         .arg(error ? "error: " : "warning: ")
                                         .arg(QString::fromStdString(finding.message)),
                                     findings_);
    // itemActivated reads this line number back and moves the cursor to it.
    item->setData(Qt::UserRole, finding.line);
    item->setForeground(error ? QColor(200, 0, 0) : QColor(170, 100, 0));
  }
  // With findings, e.g. 3 of them, the tab reads "Findings (3)"; with none, just "Findings".
  below_->setTabText(below_->indexOf(findings_),
                     result.findings.empty()
                         ? QString("Findings")
                         : QString("Findings (%1)").arg(result.findings.size()));
}

void TfrmScriptEditor::play() {
  // Only one run at a time, and none when no quorgen was given; the actions are disabled in these
  // cases too.
  if (process_ != nullptr || services_.quorgen.isEmpty()) return;
  // The text as it stands is played, saved or not, from a copy in the file's own format.
  const std::string bytes = scriptFileBytes(text_->scriptLines());
  // QTemporaryFile replaces the Xs with a unique name, and the file is removed when playedFile_ is
  // reset.
  playedFile_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath("quor-script-XXXXXX.qvs"));
  // A short write or a failed flush counts as failure, so quorgen never gets a truncated script.
  if (!playedFile_->open() ||
      playedFile_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !playedFile_->flush()) {
    services_.messages->showError("The script could not be written for playing: " +
                                  playedFile_->errorString());
    playedFile_.reset();
    return;
  }
  // Closing does not remove the file: the QTemporaryFile keeps it until it is destroyed, while
  // quorgen opens it by name.
  playedFile_->close();
  playLog_->clear();
  // A partial line left over from an earlier run must not be joined to this run's first line.
  pendingOutput_.clear();
  process_ = new QProcess(this);
  // Status lines and error messages come through one stream, in the order quorgen wrote them.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // Its input stays a pipe: the answer to a pause goes there.
  connect(process_, &QProcess::readyRead, this, &TfrmScriptEditor::readPlayOutput);
  connect(process_, &QProcess::finished, this, &TfrmScriptEditor::playEnded);
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so playEnded is called here with -1,
    // the code it reads as "could not be started".
    if (error == QProcess::FailedToStart) playEnded(-1, QProcess::CrashExit);
  });
  // The settings are read again at each Play, so a generator closed since the last run counts.
  if (services_.keptPlaySettings) services_.play = services_.keptPlaySettings();
  // The bandwidth is the list's current text, the generator's options follow, and the script's
  // path comes last.
  const QStringList arguments = QStringList{"play", "--bandwidth", bandwidth_->currentText()} +
                                services_.play.options + QStringList{playedFile_->fileName()};
  playLog_->appendPlainText("quorgen " + arguments.join(' '));
  playLog_->appendPlainText(kKeptSettingsNote);
  below_->setCurrentWidget(playLog_);
  process_->start(services_.quorgen, arguments);
  showPlayState();
}

void TfrmScriptEditor::stop() {
  // quorgen takes this as Ctrl+C: the tone stops at once.
  if (process_ != nullptr) process_->terminate();
}

void TfrmScriptEditor::readPlayOutput() {
  static const QRegularExpression status("^Line (\\d+): ");
  // Bytes wait here until a newline arrives, so a line split across two reads is handled whole.
  pendingOutput_ += process_->readAll();
  for (qsizetype end; (end = pendingOutput_.indexOf('\n')) >= 0;) {
    const QString line = QString::fromLocal8Bit(pendingOutput_.left(end));
    pendingOutput_.remove(0, end + 1);
    // quorgen waits for a line on its input; what it says about a terminal is not for here.
    if (line.startsWith(ScriptInterpreter::kPauseMessage)) {
      playLog_->appendPlainText(ScriptInterpreter::kPauseMessage);
      askToGoOn();
      continue;
    }
    playLog_->appendPlainText(line);
    const QRegularExpressionMatch match = status.match(line);
    if (match.hasMatch()) text_->setPlayingLine(match.captured(1).toInt());
  }
}

void TfrmScriptEditor::askToGoOn() {
  // If quorgen has already ended, no box is shown.
  if (process_->state() != QProcess::Running) return;  // no one waits for the answer
  // Not exec(): the box waits while the play's output and its end still come in.
  pauseBox_ = new QMessageBox(QMessageBox::Information, kTitle, ScriptInterpreter::kPauseMessage,
                              QMessageBox::Ok, this);
  // The box deletes itself on close, and pauseBox_ becomes null.
  pauseBox_->setAttribute(Qt::WA_DeleteOnClose);
  connect(pauseBox_, &QDialog::finished, this, [this] {
    // One newline on quorgen's input lets it go on; process_ is null if the run ended while the
    // box was open.
    if (process_ != nullptr) process_->write("\n");
  });
  // open() returns at once, so the output and the end of the run are still handled while the box
  // is up.
  pauseBox_->open();
}

void TfrmScriptEditor::playEnded(int exitCode, QProcess::ExitStatus status) {
  // Reads what arrived together with the end, before the process is released.
  readPlayOutput();
  if (pauseBox_ != nullptr) {
    // Disconnecting first keeps the close from writing a newline to a process that has ended.
    pauseBox_->disconnect(this);
    pauseBox_->close();
  }
  // Output after the last newline is still shown, as it stands.
  if (!pendingOutput_.isEmpty()) playLog_->appendPlainText(QString::fromLocal8Bit(pendingOutput_));
  QString end;
  if (exitCode == -1) {
    end = "quorgen could not be started: " + process_->errorString();
  } else if (status == QProcess::CrashExit || exitCode == 130 || exitCode == 143) {
    end = "Stopped.";
  } else {
    end = exitCode == 0 ? QString("Played to the end.")
                        : QString("The run ended with an error (exit status %1).").arg(exitCode);
  }
  playLog_->appendPlainText(end);
  statusBar()->showMessage(end);
  text_->setPlayingLine(0);
  // playEnded runs from the process's own signal, so the process is deleted later; process_ is
  // cleared at once, so playing() reads false.
  process_->deleteLater();
  process_ = nullptr;
  playedFile_.reset();
  showPlayState();
}

void TfrmScriptEditor::showPlayState() {
  // Actions do not exist before buildMenus; play and playEnded also call this.
  if (playAction_ == nullptr) return;
  const bool canPlay = !services_.quorgen.isEmpty();
  // Play only when quorgen is set and nothing plays; Stop only while something plays.
  playAction_->setEnabled(canPlay && process_ == nullptr);
  playAction_->setToolTip(canPlay
                              ? QString("Play the script with quorgen (F5). ") + kKeptSettingsNote
                              : QString("quorgen, which plays scripts, was not found beside "
                                        "the editor"));
  stopAction_->setEnabled(process_ != nullptr);
}

void TfrmScriptEditor::closeEvent(QCloseEvent* event) {
  // A cancelled question keeps the window open and the run playing.
  if (!changesMayGo()) {
    event->ignore();
    return;
  }
  // Closing ends the run; if quorgen is still running when the window is destroyed, the destructor
  // kills it.
  stop();
  event->accept();
}

}  // namespace quor
