// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlashWindow.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace quor {

// A frameless tool window kept above the others. It starts black and stays hidden until
// showSurface.
TfrmFlash::TfrmFlash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setWindowTitle("Flash");
  // The flash must not take the keyboard from the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // With auto-fill, the widget paints its palette's Window colour as its whole background, and
  // that colour is what setBackground changes.
  setAutoFillBackground(true);
  setBackground(kFlashBlack);
}

void TfrmFlash::showSurface() {
  show();
}

void TfrmFlash::hideSurface() {
  hide();
}

void TfrmFlash::place(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
}

void TfrmFlash::setBackground(uint32_t rgb) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor::fromRgb(rgb));
  setPalette(colours);
  update();
}

uint32_t TfrmFlash::background() const {
  // rgb() carries an opaque alpha byte in its top bits. The mask returns the same 0xRRGGBB form
  // that setBackground takes, so a read-back kFlashWhite compares equal.
  return palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
}

FlashScreenSize TfrmFlash::screenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the size is 0 by 0, and runScreenFlash then places the window with no
  // area.
  if (screen == nullptr) return {};
  const QSize size = screen->size();
  return {size.width(), size.height()};
}

}  // namespace quor
