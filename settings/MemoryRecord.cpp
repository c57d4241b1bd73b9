// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryRecord.h"

#include <stdexcept>

#include "Channels.h"
#include "ToneParameters.h"

namespace quor {

namespace {

// The exact words ActivePage holds. RecallMemory compares against kConstantPage alone, so any
// other text recalls the sweep page.
constexpr const char* kConstantPage = "constant";
constexpr const char* kSweepPage = "sweep";

// The fields that both the store and the start-up content take from the window.
void captureTexts(MemoryRecord& record, const ToneControls& controls) {
  record.fEdit = controls.text(Control::fEdit);
  record.InitFreq = controls.text(Control::fInit);
  record.FinalFreq = controls.text(Control::fFinal);
  // Only the constant page is stored as "constant"; every other page is stored as a sweep.
  record.ActivePage = controls.activePage() == SignalPage::Constant ? kConstantPage : kSweepPage;
  record.Duration = controls.text(Control::Duration);
  record.Amplitude = controls.text(Control::Amplitude);
}

}  // namespace

// Maps a 1-based slot to its array element: slot 3 is element 2. Checking here gives every caller
// the same out_of_range for a slot such as 0 or 5.
MemoryRecord& memorySlot(Memories& memories, int slot) {
  if (slot < 1 || slot > kMemorySlots) {
    throw std::out_of_range("memory slot " + std::to_string(slot) + " is not 1 to 4");
  }
  return memories[static_cast<size_t>(slot - 1)];
}

// Reuses the checking overload. The const_cast lifts const only for that call, and the reference
// goes back as const, so nothing is written through it.
const MemoryRecord& memorySlot(const Memories& memories, int slot) {
  return memorySlot(const_cast<Memories&>(memories), slot);
}

// The slot is overwritten in place and Name is left as it is. NoiseSeed is taken from the current
// noise seed, not from a control.
void StoreMemory(Memories& memories, int slot, const ToneControls& controls) {
  MemoryRecord& record = memorySlot(memories, slot);
  captureTexts(record, controls);
  record.WaveForm = controls.itemIndex(Control::WaveForm);
  record.Loop = controls.checked(Control::chkLoop);
  record.PositiveOffset = controls.checked(Control::chkPositiveOffset);
  record.Pulses = controls.text(Control::Pulses);
  record.DutyCycle = controls.text(Control::DutyCycle);
  record.Logarithmic = controls.checked(Control::Logarithmic);
  record.Synchronized = controls.checked(Control::Synchronized);
  record.Channels = controls.itemIndex(Control::Channels);
  record.Beat = controls.text(Control::Beat);
  record.NoiseSeed = noiseSeed();
}

void RecallMemory(const Memories& memories, int slot, ToneControls& controls) {
  // A copy: the click handlers that run in between may store into the same slot.
  const MemoryRecord record = memorySlot(memories, slot);
  // The waveform goes first, and enableFrequencyFields runs before any frequency text is put back.
  controls.setItemIndex(Control::WaveForm, record.WaveForm);
  enableFrequencyFields(controls);
  // Only the exact lower-case word selects the constant page; anything else means a sweep.
  controls.setActivePage(record.ActivePage == kConstantPage ? SignalPage::Constant
                                                            : SignalPage::Sweep);
  controls.setText(Control::fEdit, record.fEdit);
  controls.setText(Control::fInit, record.InitFreq);
  controls.setText(Control::fFinal, record.FinalFreq);
  controls.setText(Control::Duration, record.Duration);
  controls.setText(Control::Amplitude, record.Amplitude);
  controls.setChecked(Control::chkLoop, record.Loop);
  controls.setChecked(Control::Logarithmic, record.Logarithmic);
  // After Logarithmic, whose unchecking unchecks it.
  controls.setChecked(Control::Synchronized, record.Synchronized);
  controls.setChecked(Control::chkPositiveOffset, record.PositiveOffset);
  controls.setText(Control::Pulses, record.Pulses);
  controls.setText(Control::DutyCycle, record.DutyCycle);
  controls.setItemIndex(Control::Channels, record.Channels);
  // Beat is enabled only for a binaural mode, judged from the list's index once it is set. The
  // Beat text is restored either way.
  controls.setEnabled(Control::Beat, channelModeOfIndex(controls.itemIndex(Control::Channels)) ==
                                         ChannelMode::Binaural);
  controls.setText(Control::Beat, record.Beat);
  // The recalled seed becomes the window's current noise seed.
  setNoiseSeed(record.NoiseSeed);
}

void initialiseMemories(Memories& memories, const ToneControls& controls) {
  for (int slot = 1; slot <= kMemorySlots; ++slot) {
    MemoryRecord& record = memorySlot(memories, slot);
    // The reset leaves WaveForm 0, PositiveOffset false, Channels 0, Synchronized false and
    // NoiseSeed kDefaultNoiseSeed, none of them taken from the window.
    record = MemoryRecord{};
    // Slot 2, for example, is named "Memory 2".
    record.Name = "Memory " + std::to_string(slot);
    captureTexts(record, controls);
    record.Loop = controls.checked(Control::chkLoop);
    record.Pulses = controls.text(Control::Pulses);
    record.DutyCycle = controls.text(Control::DutyCycle);
    record.Logarithmic = controls.checked(Control::Logarithmic);
    record.Beat = controls.text(Control::Beat);
  }
}

}  // namespace quor
