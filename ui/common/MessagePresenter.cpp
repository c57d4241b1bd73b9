// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessagePresenter.h"

#include <QMessageBox>

#include "ApplicationTitle.h"
#include "ErrorText.h"

namespace quor {

namespace {

// Goes through messageBoxLines, which works on std::string, and back to QString. exec blocks until
// the user presses OK, so each call returns only once its box is closed.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  const QString lines = QString::fromStdString(messageBoxLines(text.toStdString()));
  QMessageBox box(icon, applicationTitle(), lines, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

void MessageBoxPresenter::showMessage(const QString& text) {
  showBox(parent_, QMessageBox::NoIcon, text);
}

// The same box as showMessage; only the Critical icon differs.
void MessageBoxPresenter::showError(const QString& text) {
  showBox(parent_, QMessageBox::Critical, text);
}

}  // namespace quor
