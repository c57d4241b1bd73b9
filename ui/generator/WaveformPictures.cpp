// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveformPictures.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>

namespace quor {

namespace {

constexpr int kSide = 16;
// Every picture is first filled with this colour, and withBrushForRed swaps it for the item's
// brush at draw time, so anything not drawn shows the list's background.
const QColor kSeeThrough(255, 0, 0);
const QColor kTrace(0, 0, 128);
const QColor kAxis(128, 128, 128);

// One period across the picture; y = 8 is the zero line, amplitude 6 pixels.
QPolygon trace(const QString& name) {
  QPolygon points;
  // Square: from the zero line at x = 1 up to y = 2 (8 - 6), across to x = 8, down to y = 14 (8 +
  // 6), across to x = 14 and back to the zero line.
  if (name == "SQUARE") {
    points << QPoint(1, 8) << QPoint(1, 2) << QPoint(8, 2) << QPoint(8, 14) << QPoint(14, 14)
           << QPoint(14, 8);
  } else if (name == "TRIANGULAR") {
    // Triangular: a peak at x = 4 and a trough at x = 10, ending at (14, 7), one row above the
    // zero line.
    points << QPoint(1, 8) << QPoint(4, 2) << QPoint(10, 14) << QPoint(14, 7);
  } else {
    // Fourteen samples from x = 1 to 14, with the phase running from 0 to 2π in 13 steps; for
    // example, x = 4 gives a phase of about 1.45 rad, sin ≈ 0.993, y = lround(8 - 5.96) = 2. Since
    // y grows downward, the positive half is drawn above the zero line.
    for (int x = 1; x <= 14; ++x) {
      const double phase = 2 * std::numbers::pi * (x - 1) / 13.0;
      points << QPoint(x, static_cast<int>(std::lround(8 - 6 * std::sin(phase))));
    }
  }
  return points;
}

QImage withBrushForRed(const QImage& picture, const QColor& brush) {
  // In RGB32 each scan line is a row of QRgb words; only the RGB bits are compared, so the alpha
  // byte does not affect the match.
  QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb red = kSeeThrough.rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == (red & 0xFFFFFF)) line[x] = brush.rgb();
    }
  }
  return image;
}

}  // namespace

QImage waveformPicture(const QString& name) {
  // Only the three known names get a picture.
  if (name != "SINE" && name != "SQUARE" && name != "TRIANGULAR") return {};
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(kSeeThrough);
  QPainter painter(&image);  // no antialiasing: every pixel is either red or drawn
  painter.setPen(kAxis);
  // The axis is drawn first and the trace over it, so the trace's pixels win where the two cross.
  painter.drawLine(0, 8, kSide - 1, 8);
  painter.setPen(kTrace);
  painter.drawPolyline(trace(name));
  return image;
}

void WaveFormDrawItem(QPainter& painter, const QRect& rect, const QImage& picture,
                      const QString& text, const QColor& brush, const QColor& textColour) {
  // save and restore keep the clip rectangle and pen from leaking into the caller's painter, which
  // the delegate shares with the rest of the list's painting.
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, brush);
  int textLeft = 24;
  if (!picture.isNull()) {
    const QRect target(rect.left() + 2, rect.top() + 3, picture.width(), picture.height() + 1);
    painter.drawImage(target, withBrushForRed(picture, brush));
    // For a 16-pixel picture this gives 16 + 8 = 24, the same start as without a picture, so texts
    // line up whether or not an item has one.
    textLeft = picture.width() + 8;
  }
  painter.setPen(textColour);
  painter.drawText(
      QRect(rect.left() + textLeft, rect.top() + 1, rect.width() - textLeft, rect.height() - 1),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter.restore();
}

}  // namespace quor
