// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLabel>
#include <QTimer>
#include <functional>

namespace quor {

// The frequency the listener hears now, with its note and cents ("1000.0 Hz  B5 +21 ct"),
// shown while a tone sounds and updated twelve times a second; empty while none does.
class FrequencyReadout : public QLabel {
  Q_OBJECT
 public:
  // `heard` answers the frequency in hertz of the frame the listener hears, or a negative
  // number when there is none to tell.
  FrequencyReadout(QWidget* parent, std::function<double()> heard);

  void follow(bool sounding);
  void update();
  static constexpr int kIntervalMs = 80;

 private:
  std::function<double()> heard_;
  QTimer timer_;
};

}  // namespace quor
