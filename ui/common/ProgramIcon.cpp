// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace quor {

// Every length is a fraction of s, so one drawing serves any size. At s = 32, for example, the
// frame pen is 1 px, the centre line about 0.7 px and the wave pen about 2.3 px.
void paintProgramIcon(QPainter& painter, qreal s) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), s / 32));
  painter.setBrush(QColor(16, 48, 32));
  painter.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.14, s * 0.14);
  painter.setPen(QPen(QColor(40, 110, 70), s / 48));
  painter.drawLine(QPointF(s * 0.1, s * 0.5), QPointF(s * 0.9, s * 0.5));
  QPainterPath wave;
  // 65 points, i from 0 to 64, trace one full sine period from x = 0.12 s to 0.88 s, reaching 0.3
  // s above and below the centre line. The first point starts the path and the rest extend it.
  for (int i = 0; i <= 64; ++i) {
    const qreal t = i / 64.0;
    const QPointF point(s * (0.12 + 0.76 * t),
                        s * (0.5 - 0.3 * std::sin(2 * std::numbers::pi * t)));
    if (i == 0) {
      wave.moveTo(point);
    } else {
      wave.lineTo(point);
    }
  }
  painter.setPen(QPen(QColor(80, 255, 120), s / 14, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(wave);
}

QPixmap programPixmap(int size) {
  QPixmap pixmap(size, size);
  // Filled transparent first, so the corners outside the rounded rectangle stay see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintProgramIcon(painter, size);
  return pixmap;
}

QIcon programIcon() {
  QIcon icon;
  // Several sizes let QIcon pick the nearest pixmap rather than scale a single one.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(programPixmap(size));
  return icon;
}

}  // namespace quor
