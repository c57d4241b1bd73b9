// SPDX-License-Identifier: GPL-3.0-or-later
// The Channels group of the main window: what each output channel carries, the beat of a
// binaural tone, and the mark beside the LED that shows which channels play.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "Channels.h"
#include "LedFrame.h"
#include "TfrmGenerator.h"

namespace quor {

void TfrmGenerator::buildChannelsGroup(QWidget* parent) {
  // Below the pulsed group, down to the bottom of the signal parameters.
  auto* group = new QGroupBox(" Channels ", parent);
  group->setObjectName("ChannelsGroup");
  group->setGeometry(296, 221, 126, 132);

  // As wide as the group allows: the column is narrow, and "Both, right inverted" must show
  // whole once chosen.
  QComboBox* list = addList(group, Control::Channels, "Channels", {1, 20, 124, 24},
                            "Mono plays one channel. Left or Right plays the tone on one side "
                            "only; Both, right inverted checks the polarity; Binaural plays "
                            "the frequency plus the beat on the right.");
  setItems(Control::Channels, channelItems());
  connect(list, &QComboBox::activated, this, [this] { showChannelMark(); });

  auto* caption = new QLabel("Beat", group);
  caption->move(8, 54);
  caption->adjustSize();
  addEdit(group, Control::Beat, {8, 70, 50, 24},
          "The right channel's frequency lies this many Hz above the left's: 0.1 to 100.")
      ->setObjectName("Beat");
  auto* unit = new QLabel("Hz", group);
  unit->move(62, 75);
  unit->adjustSize();
  widget(Control::Beat)->setEnabled(false);

  // Right of the LED, within the window's width.
  ChannelMark_ = new QLabel(parent);
  ChannelMark_->setObjectName("ChannelMark");
  ChannelMark_->setGeometry(616, 36, 34, 16);
  ChannelMark_->setToolTip("The channels that play");
}

// Shown while a tone plays, as the device was opened and the last apply chose.
void TfrmGenerator::showChannelMark() {
  if (!LED_->lit()) {
    ChannelMark_->clear();
    return;
  }
  QString mark;
  if (engine_->toneSwitch.channels() == 1) {
    mark = "Mono";
  } else {
    switch (engine_->values.Channels) {
      case ChannelMode::Left:
        mark = "L";
        break;
      case ChannelMode::Right:
        mark = "R";
        break;
      case ChannelMode::Inverted:
        mark = "L -R";
        break;
      case ChannelMode::Binaural:
        mark = "L R+";
        break;
      default:
        mark = "L R";
        break;
    }
  }
  ChannelMark_->setText(mark);
}

}  // namespace quor
