// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryControls.h"

#include "Channels.h"
#include "WindowLayout.h"

namespace quor {

MemoryControls::MemoryControls() {
  // No index is stored here, so every list starts with itemIndex -1, while controls without an
  // entry in enabled_ or visible_ count as enabled and visible.
  for (const auto& initial : initialTexts()) texts_[initial.control] = initial.text;
  for (Control c : initiallyChecked()) checks_[c] = true;
  items_[Control::FSList] = bandwidthItems();
  items_[Control::cboSoundQuality] = resolutionItems();
  items_[Control::BufferSizeEdit] = bufferSizeItems();
  items_[Control::Buffers] = bufferCountItems();
  items_[Control::WaveForm] = waveformItems();
  items_[Control::WaveDevice] = {"System default output"};
  items_[Control::Channels] = channelItems();
  for (Control c : {Control::Pulses, Control::DutyCycle, Control::PulsesUpDown,
                    Control::DutyCycleUpDown, Control::Beat}) {
    enabled_[c] = false;
  }
  menu_[MenuOption::DisableScreensaver] = true;
  menu_[MenuOption::FlashScreenWhenFinished] = true;
}

void MemoryControls::raise(Control control, ControlEvent event) {
  // Before setEventSink, or after a null sink is set, changes take effect without any event.
  if (sink_ != nullptr) sink_->controlEvent(control, event);
}

std::string MemoryControls::text(Control control) const {
  // For a list, the text is the selected item, or empty without a selection; a stored text for
  // that control is never read.
  if (const auto list = items_.find(control); list != items_.end()) {
    const int index = itemIndex(control);
    return index >= 0 && index < static_cast<int>(list->second.size()) ? list->second[index] : "";
  }
  const auto found = texts_.find(control);
  return found == texts_.end() ? std::string() : found->second;
}

void MemoryControls::setText(Control control, const std::string& text) {
  if (items_.count(control) != 0) return;  // lists take no typed text
  // Setting the same text again raises no Change.
  if (this->text(control) == text) return;
  texts_[control] = text;
  raise(control, ControlEvent::Change);
}

bool MemoryControls::checked(Control control) const {
  const auto found = checks_.find(control);
  return found != checks_.end() && found->second;
}

void MemoryControls::setChecked(Control control, bool checked) {
  // Only a real change of state raises Click, so setting the current state is silent.
  if (this->checked(control) == checked) return;
  checks_[control] = checked;
  raise(control, ControlEvent::Click);
}

int MemoryControls::itemIndex(Control control) const {
  const auto found = indexes_.find(control);
  return found == indexes_.end() ? -1 : found->second;
}

void MemoryControls::setItemIndex(Control control, int index) {
  const auto list = items_.find(control);
  // Controls that are not lists ignore the call.
  if (list == items_.end()) return;
  // As a list control does, an index outside the items leaves the list without selection.
  indexes_[control] = index >= 0 && index < static_cast<int>(list->second.size()) ? index : -1;
}

std::vector<std::string> MemoryControls::items(Control control) const {
  const auto found = items_.find(control);
  return found == items_.end() ? std::vector<std::string>() : found->second;
}

void MemoryControls::setItems(Control control, const std::vector<std::string>& items) {
  items_[control] = items;
  // New items always drop the selection back to -1, with no event.
  indexes_[control] = -1;
}

bool MemoryControls::enabled(Control control) const {
  const auto found = enabled_.find(control);
  // Absence means enabled, the default for every control but those the constructor disables.
  return found == enabled_.end() || found->second;
}

void MemoryControls::setEnabled(Control control, bool enabled) {
  enabled_[control] = enabled;
}

bool MemoryControls::visible(Control control) const {
  const auto found = visible_.find(control);
  return found == visible_.end() || found->second;
}

void MemoryControls::setVisible(Control control, bool visible) {
  visible_[control] = visible;
}

bool MemoryControls::menuChecked(MenuOption option) const {
  const auto found = menu_.find(option);
  return found != menu_.end() && found->second;
}

void MemoryControls::setMenuChecked(MenuOption option, bool checked) {
  // Menu options raise no event.
  menu_[option] = checked;
}

void MemoryControls::setSliderRange(int maximum, const std::string& maximumFrequencyText) {
  sliderMaximum_ = maximum;
  sliderMaximumText_ = maximumFrequencyText;
}

void MemoryControls::hideScriptDialog() {
  // The hide is counted whether or not a callback is set.
  ++scriptDialogHides_;
  if (onHideScriptDialog) onHideScriptDialog();
}

void MemoryControls::userType(Control control, const std::string& text) {
  // Only a Change from setText follows, and only when the text differs; the Exit a real field
  // raises on leaving comes from userLeave.
  setText(control, text);
}

void MemoryControls::userLeave(Control control) {
  raise(control, ControlEvent::Exit);
}

void MemoryControls::userSelect(Control control, int index) {
  setItemIndex(control, index);
  // Unlike setItemIndex, this raises Change every time, even for the same index or one outside the
  // items, which leaves no selection.
  raise(control, ControlEvent::Change);
}

void MemoryControls::userClick(Control control) {
  // The pulsed group raises Click without toggling any check state; every other control toggles
  // through setChecked, which raises Click.
  if (control == Control::PulsedGroup) {
    raise(control, ControlEvent::Click);
    return;
  }
  setChecked(control, !checked(control));
}

}  // namespace quor
