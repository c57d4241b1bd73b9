// SPDX-License-Identifier: GPL-3.0-or-later
#include "LedFrame.h"

#include <QPainter>

namespace quor {

void LedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colour());
  // The rectangle is inset by half a pixel so that the antialiased one-pixel outline falls on
  // whole pixels.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace quor
