// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include <QDir>
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ProgramDataFolder.h"
#include "ProgramIcon.h"

namespace quor {

namespace {

// The shortcut belongs to an action added to the window itself, so the key works anywhere in the
// help window and not only on the button. The button takes its icon, text and enabled state from
// that action. The tooltip adds the key in the platform's own notation.
QToolButton* addNavigationButton(QWidget* window, QHBoxLayout* bar, const char* name,
                                 const QString& text, QStyle::StandardPixmap icon,
                                 const QKeySequence& key) {
  auto* action = new QAction(window->style()->standardIcon(icon), text, window);
  action->setShortcut(key);
  action->setToolTip(QString("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
  window->addAction(action);
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  bar->addWidget(button);
  return button;
}

}  // namespace

// The browser is made without a parent and becomes the window's child when it is added to the
// layout.
HelpWindow::HelpWindow(QString folder) : folder_(std::move(folder)), browser_(new QTextBrowser) {
  setWindowTitle(kTitle);
  setWindowIcon(programIcon());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  QToolButton* contents = addNavigationButton(this, bar, "ContentsButton", "Contents",
                                              QStyle::SP_DirHomeIcon, QKeySequence("Alt+Home"));
  QToolButton* back = addNavigationButton(this, bar, "BackButton", "Back",
                                          QStyle::SP_ArrowBack, QKeySequence::Back);
  QToolButton* forward = addNavigationButton(this, bar, "ForwardButton", "Forward",
                                             QStyle::SP_ArrowForward, QKeySequence::Forward);
  bar->addStretch();
  layout->addLayout(bar);
  layout->addWidget(browser_);
  connect(contents->defaultAction(), &QAction::triggered, this, [this] { showContents(); });
  connect(back->defaultAction(), &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward->defaultAction(), &QAction::triggered, browser_, &QTextBrowser::forward);
  // Back and Forward start dimmed because the browser has no history yet. After that, the
  // browser's backwardAvailable and forwardAvailable signals keep them in step.
  back->defaultAction()->setEnabled(false);
  forward->defaultAction()->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back->defaultAction(), &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward->defaultAction(),
          &QAction::setEnabled);
  browser_->setOpenExternalLinks(true);
  // Relative links and images in a page are looked up in the help folder.
  browser_->setSearchPaths({folder_});
  // The title names the topic shown, as the task bar and window lists show it.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { showDocumentTitle(); });
  resize(620, 560);
}

// For example, topic 4 gives "topic4.html" inside the help folder.
QString HelpWindow::topicPath(int topic) const {
  return QDir(folder_).filePath(QString("topic%1.html").arg(topic));
}

void HelpWindow::showTopic(int topic) {
  // The number is kept even when its file is missing, so currentTopic reports the topic asked for.
  // showContents leaves it unchanged.
  topic_ = topic;
  showPage(topicPath(topic));
}

void HelpWindow::showContents() {
  showPage(QDir(folder_).filePath("contents.html"));
}

void HelpWindow::showPage(const QString& path) {
  // If the file is missing, a page built here takes its place. The path is HTML-escaped so that
  // its characters cannot break the markup.
  if (QFileInfo::exists(path)) {
    browser_->setSource(QUrl::fromLocalFile(path));
  } else {
    browser_->setHtml(QString("<title>Help not found</title><h2>Help not found</h2><p>The "
                              "help page <tt>%1</tt> does not exist. Reinstall the program "
                              "to get its help back.</p>")
                          .arg(path.toHtmlEscaped()));
    // The window title otherwise follows only sourceChanged, which is tied to setSource. So the
    // title is set here directly, giving "Quor Generator Help: Help not found".
    showDocumentTitle();
  }
  // Raising and activating brings the window to the front even if it was already open behind the
  // main window.
  show();
  raise();
  activateWindow();
}

void HelpWindow::showDocumentTitle() {
  const QString title = browser_->documentTitle();
  // With no page title the window shows just "Quor Generator Help"; otherwise the page title
  // follows after a colon.
  setWindowTitle(title.isEmpty() ? QString(kTitle) : QString(kTitle) + ": " + title);
}

QString defaultHelpFolder() {
  return programDataFolder("help");
}

}  // namespace quor
