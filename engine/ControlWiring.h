// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ToneControls.h"
#include "ToneParameters.h"
#include "ToneSwitch.h"

namespace quor {

// Routes each control's events to its handler, as the window wires them. Shared by the
// window, the command-line tool and the tests, so all three react identically.
class ControlWiring : public ControlEventSink {
 public:
  ControlWiring(ToneParameters& parameters, ToneSwitch& toneSwitch)
      : parameters_(parameters), toneSwitch_(toneSwitch) {}
  void controlEvent(Control control, ControlEvent event) override;

 private:
  ToneParameters& parameters_;
  ToneSwitch& toneSwitch_;
};

}  // namespace quor
