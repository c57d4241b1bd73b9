// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

namespace quor {

// The About window: icon, product name, version, the licence and an OK button. It is not
// modal; whoever shows it learns of its closing through finished().
class TAboutBox : public QDialog {
 public:
  TAboutBox();
};

}  // namespace quor
