// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Conversions.h"
#include "NoteName.h"
#include "ToneError.h"

namespace quor {

namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDown::UpDown(QWidget* parent, QLineEdit* buddy, Range range, TextWriter writeText)
    : QWidget(parent),
      buddy_(buddy),
      range_(range),
      writeText_(std::move(writeText)),
      up_(arrowButton(this, Qt::UpArrow)),
      down_(arrowButton(this, Qt::DownArrow)) {
  // Sits against the right edge of its field, as tall as the field.
  const QRect field = buddy->geometry();
  setGeometry(field.right() + 1, field.top(), 15, field.height());
  const int half = field.height() / 2;
  up_->setGeometry(0, 0, 15, half);
  down_->setGeometry(0, half, 15, field.height() - half);
  connect(up_, &QToolButton::clicked, this, [this] { stepUp(); });
  connect(down_, &QToolButton::clicked, this, [this] { stepDown(); });
  // The buttons take no focus, so that a click leaves the focus in the field; the keys are
  // therefore the field's.
  buddy->installEventFilter(this);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Up) {
      stepUp();
      return true;
    }
    if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Down) {
      stepDown();
      return true;
    }
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (nudgesPitch_ && arrow &&
        (modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier)) {
      const int cents = modifiers == Qt::ControlModifier ? 100 : 1;
      nudgeCents(key->key() == Qt::Key_Up ? cents : -cents);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::stepBy(int delta) {
  // The field's own number is the starting point whenever it holds one, so that a typed
  // value beyond the range is pulled back into it by the first step.
  const std::string current = buddy_->text().toStdString();
  const bool hasNumber = current.find_first_of("0123456789") != std::string::npos;
  int position = hasNumber ? LenientInteger(current) : range_.position;
  position = std::clamp(position, range_.minimum, range_.maximum);
  range_.position = std::clamp(position + delta, range_.minimum, range_.maximum);
  writeText_(std::to_string(range_.position));
}

void UpDown::nudgeCents(int cents) {
  long double hertz = range_.position;
  try {
    hertz = FrequencyToFloat(buddy_->text().toStdString());
  } catch (const ToneError&) {
    // no frequency in the field: from the control's own position, as a step does
  }
  // A frequency above the spin's range (at a wide bandwidth) is nudged where it is, not pulled
  // back into the range as a step would.
  const long double highest = std::max<long double>(range_.maximum, hertz);
  hertz *= std::exp2(static_cast<long double>(cents) / 1200.0L);
  hertz = std::clamp<long double>(hertz, range_.minimum, highest);
  range_.position = static_cast<int>(std::lround(hertz));
  // Six significant digits keep a cent apart at every frequency of the range (a cent is
  // 0.06 % of it) without the float's noise in the field.
  char text[32];
  std::snprintf(text, sizeof text, "%.6Lg", hertz);
  writeText_(text);
}

}  // namespace quor
