// SPDX-License-Identifier: GPL-3.0-or-later
#include "TfrmStartSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "SplashArtwork.h"

namespace quor {

TfrmStartSplash::TfrmStartSplash() {
  setObjectName("frmStartSplash");
  // Not a title anyone sees; it keeps the splash apart from the main window "Quor Generator".
  setWindowTitle("Starting Quor Generator");
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  // The 535 x 341 window leaves a red margin around the 500 x 300 picture placed at (8, 9); the
  // mask drops that margin along with the picture's own red.
  setFixedSize(535, 341);
  QPalette red = palette();
  red.setColor(QPalette::Window, QColor(255, 0, 0));
  setPalette(red);
  setAutoFillBackground(true);

  const QImage picture = splashArtwork();
  imgSplash_ = new QLabel(this);
  imgSplash_->setObjectName("imgSplash");
  imgSplash_->setPixmap(QPixmap::fromImage(picture));
  imgSplash_->setGeometry(8, 9, picture.width(), picture.height());
  // The region is in the picture's coordinates, so it is shifted by the label's offset (8, 9) to
  // line up with the window.
  setMask(nonRedRegion(picture).translated(imgSplash_->pos()));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // This centres the window on the primary screen; with no primary screen it keeps its default
    // position.
    move(screen->geometry().center() - rect().center());
  }
}

void TfrmStartSplash::showSplash() {
  setOpacity(0);
  show();
}

void TfrmStartSplash::setOpacity(int opacity) {
  // This maps the 0 to 255 scale onto Qt's 0.0 to 1.0; for example, 240 becomes about 0.94.
  setWindowOpacity(opacity / 255.0);
}

void TfrmStartSplash::redraw() {
  // repaint paints before returning, unlike update, which waits for the event loop.
  repaint();
}

void TfrmStartSplash::hideSplash() {
  hide();
}

}  // namespace quor
