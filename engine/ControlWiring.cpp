// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlWiring.h"

namespace quor {

// An event is first matched on its kind and then on its control. Any pair with no case changes no
// parameter, but it still reaches the channel-count follow-up at the end. Many different controls
// share fEditExit: a WaveDevice change, clicks on loop, offset or pulsed group, and leaving
// pulses, duty cycle or duration.
void ControlWiring::controlEvent(Control control, ControlEvent event) {
  ToneParameters& p = parameters_;
  switch (event) {
    case ControlEvent::Change:
      switch (control) {
        case Control::fEdit:
        case Control::fInit:
        case Control::fFinal:
          // The three frequency fields share one handler, which is given the control so it knows
          // which text changed.
          p.frequencyTextChange(control);
          break;
        case Control::Amplitude:
          p.AmplitudeChange();
          break;
        case Control::WaveForm:
          p.WaveFormChange();
          break;
        case Control::WaveDevice:
          p.fEditExit();
          break;
        case Control::FSList:
          p.FSListChange();
          break;
        case Control::cboSoundQuality:
          p.cboSoundQualityChange();
          break;
        case Control::Channels:
          p.ChannelsChange();
          break;
        default:
          break;
      }
      break;
    case ControlEvent::Click:
      switch (control) {
        case Control::chkLoop:
        case Control::chkPositiveOffset:
        case Control::PulsedGroup:
          p.fEditExit();
          break;
        case Control::PulsedOn:
          p.PulsedOnClick();
          break;
        case Control::Logarithmic:
          p.LogarithmicClick();
          break;
        case Control::Synchronized:
          p.SynchronizedClick();
          break;
        default:
          break;
      }
      break;
    case ControlEvent::Exit:
      switch (control) {
        case Control::fEdit:
        case Control::fInit:
        case Control::fFinal:
          // Leaving any of the three frequency fields also passes the control, so one exit handler
          // can check the right field.
          p.frequencyFieldExit(control);
          break;
        case Control::Pulses:
        case Control::DutyCycle:
        case Control::Duration:
          p.fEditExit();
          break;
        case Control::Amplitude:
          p.AmplitudeExit();
          break;
        case Control::Beat:
          p.BeatExit();
          break;
        default:
          break;
      }
      break;
  }
  // Whatever applied the settings, a playing tone follows a change of its channel count.
  toneSwitch_.followChannelCount();
}

}  // namespace quor
