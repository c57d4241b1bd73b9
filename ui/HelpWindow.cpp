// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ProgramDataFolder.h"
#include "ProgramIcon.h"

namespace quor {

// The browser has no parent until addWidget() hands it to the layout, which makes the window its
// owner. The search path lets relative links in a topic resolve inside the help folder.
HelpWindow::HelpWindow(QString folder) : folder_(std::move(folder)), browser_(new QTextBrowser) {
  setWindowTitle(kTitle);
  setWindowIcon(programIcon());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({folder_});
  // The title names the topic shown, as the task bar and window lists show it.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { showDocumentTitle(); });
  resize(620, 560);
}

QString HelpWindow::topicPath(int topic) const {
  // Topic 3 maps to "topic3.html" in the help folder.
  return QDir(folder_).filePath(QString("topic%1.html").arg(topic));
}

void HelpWindow::showTopic(int topic) {
  // The topic is remembered even when its file is missing.
  topic_ = topic;
  const QString path = topicPath(topic);
  if (QFileInfo::exists(path)) {
    browser_->setSource(QUrl::fromLocalFile(path));
  } else {
    // The path is HTML-escaped before it goes into the page. The page's own <title> feeds the
    // window title below, which is set directly on this branch.
    browser_->setHtml(QString("<title>Help not found</title><h2>Help not found</h2><p>The "
                              "help topic %1 should be in "
                              "<tt>%2</tt>, which does not exist. Reinstall the program to "
                              "get its help back.</p>")
                          .arg(topic)
                          .arg(path.toHtmlEscaped()));
    showDocumentTitle();
  }
  // raise() and activateWindow() bring the window forward even when it is already open behind
  // others.
  show();
  raise();
  activateWindow();
}

void HelpWindow::showDocumentTitle() {
  const QString title = browser_->documentTitle();
  // An untitled page leaves the bare title; a titled one gives "title: topic".
  setWindowTitle(title.isEmpty() ? QString(kTitle) : QString(kTitle) + ": " + title);
}

QString defaultHelpFolder() {
  return programDataFolder("help");
}

}  // namespace quor
