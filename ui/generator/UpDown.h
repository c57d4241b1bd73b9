// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace quor {

// A spin control attached to a text field. Typing into the field is not limited by the
// range; a step reads the field's number, moves it by the step within the range and writes
// it back without thousands separators. The write goes through a callback so that the
// field's change handling runs exactly as for any program change of its text.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  struct Range {
    int minimum;
    int maximum;
    int step;
    int position;
  };
  using TextWriter = std::function<void(const std::string&)>;

  UpDown(QWidget* parent, QLineEdit* buddy, Range range, TextWriter writeText);

  const Range& range() const { return range_; }
  void stepUp() { stepBy(range_.step); }
  void stepDown() { stepBy(-range_.step); }
  // A frequency's spin control: Ctrl+Up/Down move the field's frequency (a note name's too) by
  // a semitone, Shift+Up/Down by a cent, within the range.
  void setNudgesPitch(bool nudges) { nudgesPitch_ = nudges; }
  void nudgeCents(int cents);

 protected:
  // The arrow keys in the field step as the buttons do.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void stepBy(int delta);

  QLineEdit* buddy_;
  Range range_;
  TextWriter writeText_;
  bool nudgesPitch_ = false;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace quor
