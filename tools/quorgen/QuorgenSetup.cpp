// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuorgenSetup.h"

#include "DeviceList.h"
#include "Fade.h"
#include "FirstStart.h"
#include "NoteName.h"
#include "QuorgenChecks.h"
#include "ToneError.h"

namespace quor::tools {

namespace {

// An absent option leaves the field as the first start set it. Otherwise the text is typed and the
// field is then left, so the field's leave handling runs as it would after a user's edit, and can
// throw ToneError.
void type(MemoryControls& controls, Control field, const std::optional<std::string>& text) {
  if (!text) return;
  controls.userType(field, *text);
  controls.userLeave(field);
}

}  // namespace

// Item 0 is selected and its device number is set on the output directly, so the default item
// stays in use unless applyRequest later selects --device. A hidden list hides its caption with
// it.
void fillDeviceList(MemoryControls& controls, audio::ToneOutputAdapter& output,
                    const audio::OutputDevice& device) {
  const audio::OutputDeviceList list = audio::outputDeviceList(device);
  controls.setItems(Control::WaveDevice, list.items);
  controls.setItemIndex(Control::WaveDevice, 0);
  output.setWaveDevice(audio::deviceNumberForItem(0));
  controls.setVisible(Control::DeviceListCaption, !list.hidden);
  controls.setVisible(Control::WaveDevice, !list.hidden);
}

void useNoteReference(const QuorgenRequest& request) {
  setNoteReference(request.noteReference.value_or(kDefaultNoteReference));
}

// The note reference is set first, so note names typed into the frequency fields are read against
// the requested A4. The settings come before the page and the tone's texts.
void applyRequest(const QuorgenRequest& r, MemoryControls& controls) {
  useNoteReference(r);
  if (r.bandwidth) controls.userSelect(Control::FSList, *r.bandwidth);
  if (r.bits) controls.userSelect(Control::cboSoundQuality, *r.bits);
  controls.setMenuChecked(MenuOption::Dither, r.dither);
  // A positive fade ticks soft start/stop and sets its length. An absent fade or a fade of 0
  // unticks it and leaves the length as it was.
  controls.setMenuChecked(MenuOption::SoftStartStop, r.fade.value_or(0) > 0);
  if (r.fade.value_or(0) > 0) setFadeLength(*r.fade);
  if (r.buffers) controls.userSelect(Control::Buffers, *r.buffers);
  if (r.bufferSize) controls.userSelect(Control::BufferSizeEdit, *r.bufferSize);
  if (r.device) controls.userSelect(Control::WaveDevice, *r.device);
  if (r.waveform) controls.userSelect(Control::WaveForm, *r.waveform);
  // The page is chosen before the frequencies are typed. Constant and sweep use different fields.
  controls.setActivePage(r.sweep ? SignalPage::Sweep : SignalPage::Constant);
  type(controls, Control::fEdit, r.freq);
  type(controls, Control::fInit, r.init);
  type(controls, Control::fFinal, r.final);
  if (r.logarithmic) controls.setChecked(Control::Logarithmic, *r.logarithmic);
  // Only ever ticked: leaving out the option keeps what the first start set.
  if (r.synchronized) controls.setChecked(Control::Synchronized, true);
  type(controls, Control::Duration, r.period);
  type(controls, Control::Amplitude, r.level);
  // The pulse fields are disabled until their check box is ticked.
  if ((r.pulses || r.duty) && !controls.checked(Control::PulsedOn))
    controls.userClick(Control::PulsedOn);
  type(controls, Control::Pulses, r.pulses);
  if (r.duty) type(controls, Control::DutyCycle, withDecimalPoint(*r.duty));
  controls.setChecked(Control::chkPositiveOffset, r.offset);
  if (r.channels) controls.userSelect(Control::Channels, *r.channels);
  if (r.beat) type(controls, Control::Beat, withDecimalPoint(*r.beat));
  // Ticked exactly when a loop length was given, and cleared otherwise.
  controls.setChecked(Control::chkLoop, r.loopSeconds.has_value());
}

// The device number is checked against the filled list, so only indices below the item count pass.
// With 3 items, --device 3 is refused. Handler errors come back as text instead of escaping.
std::string prepareWindow(const QuorgenRequest& request, MemoryControls& controls,
                          ToneEngine& engine, audio::ToneOutputAdapter& output,
                          const audio::OutputDevice& device) {
  fillDeviceList(controls, output, device);
  if (request.device &&
      *request.device >= static_cast<int>(controls.items(Control::WaveDevice).size())) {
    return "there is no device item " + std::to_string(*request.device) +
           " (see 'quorgen devices')";
  }
  try {
    prepareFirstStart(engine, controls);
    applyRequest(request, controls);
    // Set last, so the seed overrides whatever the first start and the handlers left in the
    // engine.
    if (request.seed) engine.values.NoiseSeed = *request.seed;
  } catch (const ToneError& e) {
    return e.what();
  }
  return {};
}

audio::PortAudioWaveOut::Devices devicesToStart(const QuorgenRequest& request) {
  return request.device ? audio::PortAudioWaveOut::Devices::Every
                        : audio::PortAudioWaveOut::Devices::DefaultOnly;
}

// Every CR becomes LF, so a CR LF pair becomes two line feeds.
std::string messageLines(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

}  // namespace quor::tools
