// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyReadout.h"

#include <cstdio>

#include "NoteName.h"

namespace quor {

// The timer is only configured here. It runs only from follow(true) until follow(false).
FrequencyReadout::FrequencyReadout(QWidget* parent, std::function<double()> heard)
    : QLabel(parent), heard_(std::move(heard)) {
  setObjectName("FrequencyReadout");
  setToolTip("The frequency you hear now, its nearest note and how far from it");
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

void FrequencyReadout::follow(bool sounding) {
  // A repeated call with the state already in effect does nothing, so a running timer is not
  // restarted.
  if (sounding == timer_.isActive()) return;
  if (sounding) {
    timer_.start();
    // Shows a value at once rather than after the first 80 ms interval.
    update();
  } else {
    timer_.stop();
    clear();
  }
}

void FrequencyReadout::update() {
  const double hertz = heard_();
  // The negated comparison also stops on zero and on NaN.
  if (!(hertz > 0)) return;  // keeps what it showed until it can tell again
  char text[64];
  // For example, 1000 Hz prints "1000.0 Hz", two spaces, then the note text. A longer result is
  // cut to fit the 64-byte buffer.
  std::snprintf(text, sizeof text, "%.1f Hz  %s", hertz,
                noteNameOf(hertz, noteReference()).c_str());
  setText(QString::fromUtf8(text));
}

}  // namespace quor
