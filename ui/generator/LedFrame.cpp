// SPDX-License-Identifier: GPL-3.0-or-later
#include "LedFrame.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <QPainter>

namespace quor {

void LedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(colour());
  // The half-pixel inset keeps the 1-pixel antialiased outline inside the widget, so it is not
  // clipped at the edges. The corners have a radius of 6.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void OnOffButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // The normal button is drawn first. The focus frame, 3 pixels inside the face, is added only
  // while the button has focus.
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.state |= QStyle::State_KeyboardFocusChange;  // shown from the start, not only after Tab
  frame.rect = rect().adjusted(3, 3, -3, -3);
  frame.backgroundColor = palette().color(QPalette::Button);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

}  // namespace quor
