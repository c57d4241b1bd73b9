// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettings.h"

#include <QLocale>
#include <QString>
#include <array>

#include "AppSettingsFile.h"
#include "AppSettingsValue.h"
#include "Channels.h"
#include "Fade.h"
#include "Noise.h"
#include "NoteName.h"
#include "ToneParameters.h"
#include "WindowLayout.h"

namespace quor {

namespace {

enum class Target { List, Menu, CheckBox };

struct Setting {
  const char* name;
  Target target;
  Control control;    // List and CheckBox
  MenuOption option;  // Menu
};

constexpr Setting kFs{"Fs", Target::List, Control::FSList, {}};
constexpr Setting kBuffers{"Buffers", Target::List, Control::Buffers, {}};
constexpr Setting kBufferSize{"BufferSize", Target::List, Control::BufferSizeEdit, {}};
constexpr Setting kSoundQ{"SoundQ", Target::List, Control::cboSoundQuality, {}};
constexpr Setting kWaveForm{"WaveForm", Target::List, Control::WaveForm, {}};
constexpr Setting kFlash{
    "Flashscreenwhenfinished", Target::Menu, {}, MenuOption::FlashScreenWhenFinished};
constexpr Setting kScreensaver{
    "DisableScreensaver", Target::Menu, {}, MenuOption::DisableScreensaver};
constexpr Setting kSlider{"FreqSlider1", Target::Menu, {}, MenuOption::ShowFrequencySlider};
constexpr Setting kOffset{"PositiveOffset", Target::CheckBox, Control::chkPositiveOffset, {}};

// Reading and writing take the options in different orders; both orders are kept as they are.
constexpr std::array<const Setting*, 9> kReadOrder{&kFs,          &kBuffers,  &kBufferSize,
                                                   &kSoundQ,      &kWaveForm, &kFlash,
                                                   &kScreensaver, &kSlider,   &kOffset};
constexpr std::array<const Setting*, 9> kWriteOrder{&kFs,     &kBuffers,     &kBufferSize,
                                                    &kSoundQ, &kWaveForm,    &kFlash,
                                                    &kSlider, &kScreensaver, &kOffset};

// The channels and the beat came after the nine values and are kept apart from them, so that a
// store without them restores the nine as they are: Mono, and the default beat, then.
constexpr const char* kChannelsKey = "Channels";
constexpr const char* kBeatKey = "Beat";

void restoreChannels(ToneControls& controls, const QSettings* settings) {
  uint32_t index = 0;
  QString beat = kDefaultBeat;
  if (settings != nullptr) {
    const auto stored = storedWholeNumber(settings->value(kChannelsKey));
    if (stored && *stored < channelItems().size()) index = *stored;
    const QVariant storedBeat = settings->value(kBeatKey);
    if (storedBeat.typeId() == QMetaType::QString && !storedBeat.toString().isEmpty()) {
      beat = storedBeat.toString();
    }
  }
  controls.setItemIndex(Control::Channels, static_cast<int>(index));
  controls.setEnabled(Control::Beat,
                      channelModeOfIndex(static_cast<int>(index)) == ChannelMode::Binaural);
  controls.setText(Control::Beat, beat.toStdString());
}

// The dither came later still, apart too: a store without it has it off.
constexpr const char* kDitherKey = "Dither";

void restoreDither(ToneControls& controls, const QSettings* settings) {
  const auto stored =
      settings != nullptr ? storedWholeNumber(settings->value(kDitherKey)) : std::nullopt;
  controls.setMenuChecked(MenuOption::Dither, stored.value_or(0) != 0);
}

// The note reference and the soft start and stop came later again, apart as well: a store
// without them has 440 Hz and no fade of 10 ms.
constexpr const char* kNoteReferenceKey = "NoteReference";
constexpr const char* kSoftStartKey = "SoftStartStop";
constexpr const char* kFadeLengthKey = "FadeLength";
// The noise's seed came last, apart too; 64 bits, so kept as its decimal text. A store
// without it, or with anything else there, has the default seed.
constexpr const char* kNoiseSeedKey = "NoiseSeed";

void restoreSoundExtras(ToneControls& controls, const QSettings* settings) {
  std::optional<uint32_t> soft, fade;
  std::optional<uint64_t> seed;
  double reference = kDefaultNoteReference;
  if (settings != nullptr) {
    seed = parseNoiseSeed(settings->value(kNoiseSeedKey).toString().toStdString());
    soft = storedWholeNumber(settings->value(kSoftStartKey));
    fade = storedWholeNumber(settings->value(kFadeLengthKey));
    bool read = false;
    const double stored = settings->value(kNoteReferenceKey).toString().toDouble(&read);
    if (read) reference = stored;
  }
  if (!setNoteReference(reference)) setNoteReference(kDefaultNoteReference);
  if (!fade || !setFadeLength(static_cast<int32_t>(*fade))) setFadeLength(kDefaultFadeMs);
  setNoiseSeed(seed.value_or(kDefaultNoiseSeed));
  controls.setMenuChecked(MenuOption::SoftStartStop, soft.value_or(0) != 0);
}

struct SoundExtras {
  // The shortest text that reads back as the same number: a reference kept is the one read.
  QString reference = QString::number(noteReference(), 'g', QLocale::FloatingPointShortest);
  uint32_t fade = static_cast<uint32_t>(fadeLength());
  uint32_t soft = 0;
  QString seed = QString::number(noiseSeed());
};

bool holdsSoundExtras(const QSettings& settings, const SoundExtras& extras) {
  return settings.value(kNoteReferenceKey).toString() == extras.reference &&
         storedWholeNumber(settings.value(kFadeLengthKey)) == extras.fade &&
         storedWholeNumber(settings.value(kSoftStartKey)) == extras.soft &&
         settings.value(kNoiseSeedKey).toString() == extras.seed;
}

uint32_t defaultValue(const Setting& setting) {
  if (setting.target != Target::List) return 0;
  for (const auto& selection : firstStartSelections()) {
    if (selection.list == setting.control) return static_cast<uint32_t>(selection.index);
  }
  return 0;
}

void applyValue(ToneControls& controls, const Setting& setting, uint32_t value) {
  switch (setting.target) {
    case Target::List: {
      // An index beyond the list would leave it without a selection, and the bandwidth list
      // without one gives no sample rate: such a value falls back to the list's default.
      const auto count = controls.items(setting.control).size();
      const uint32_t index = value < count ? value : defaultValue(setting);
      controls.setItemIndex(setting.control, static_cast<int>(index));
      break;
    }
    case Target::Menu:
      controls.setMenuChecked(setting.option, value != 0);
      break;
    case Target::CheckBox:
      controls.setChecked(setting.control, value != 0);
      break;
  }
}

void applyDefaults(ToneControls& controls) {
  for (const Setting* setting : kReadOrder) applyValue(controls, *setting, defaultValue(*setting));
}

uint32_t currentValue(const ToneControls& controls, const Setting& setting) {
  switch (setting.target) {
    case Target::List:
      // A list without selection (-1) is stored as the 32-bit pattern of -1.
      return static_cast<uint32_t>(controls.itemIndex(setting.control));
    case Target::Menu:
      return controls.menuChecked(setting.option) ? 1 : 0;
    case Target::CheckBox:
      return controls.checked(setting.control) ? 1 : 0;
  }
  return 0;
}

bool holdsValues(const std::array<uint32_t, 9>& expected, uint32_t channels,
                 const std::string& beat, uint32_t dither, const SoundExtras& extras) {
  const auto settings = openApplicationSettings();
  if (settings->status() != QSettings::NoError) return false;
  if (!holdsSoundExtras(*settings, extras)) return false;
  if (storedWholeNumber(settings->value(kDitherKey)) != dither) return false;
  if (storedWholeNumber(settings->value(kChannelsKey)) != channels) return false;
  if (settings->value(kBeatKey).toString().toStdString() != beat) return false;
  for (size_t i = 0; i < kWriteOrder.size(); ++i) {
    if (storedWholeNumber(settings->value(kWriteOrder[i]->name)) != expected[i]) return false;
  }
  return true;
}

std::string storeFailure() {
  return "Quor Generator could not save its settings to \"" +
         applicationSettingsPath().toStdString() +
         "\": the folder or the file cannot be written, or the disk is full. The next start "
         "uses the settings that were saved before.";
}

std::string notAFileFailure() {
  return "Quor Generator could not save its settings to \"" +
         applicationSettingsPath().toStdString() +
         "\": that name is no regular file (a FIFO, a device, a socket or a folder), which is "
         "neither read nor written. The next start uses the default settings.";
}

}  // namespace

void RestoreApplicationSettings(ToneControls& controls) {
  if (!applicationSettingsFileUsable()) {
    applyDefaults(controls);
    restoreChannels(controls, nullptr);
    restoreDither(controls, nullptr);
    restoreSoundExtras(controls, nullptr);
    return;
  }
  const auto settings = openApplicationSettings();
  restoreChannels(controls, settings->status() == QSettings::NoError ? settings.get() : nullptr);
  restoreDither(controls, settings->status() == QSettings::NoError ? settings.get() : nullptr);
  restoreSoundExtras(controls, settings->status() == QSettings::NoError ? settings.get() : nullptr);
  if (settings->status() != QSettings::NoError || !settings->contains(kFs.name)) {
    applyDefaults(controls);
    return;
  }
  for (const Setting* setting : kReadOrder) {
    const auto value = storedWholeNumber(settings->value(setting->name));
    if (!value) {
      applyDefaults(controls);
      return;
    }
    applyValue(controls, *setting, *value);
  }
  enableFrequencyFields(controls);
}

StoreResult StoreApplicationSettings(const ToneControls& controls) {
  std::array<uint32_t, 9> values{};
  for (size_t i = 0; i < kWriteOrder.size(); ++i) {
    values[i] = currentValue(controls, *kWriteOrder[i]);
  }
  const auto channels = static_cast<uint32_t>(controls.itemIndex(Control::Channels));
  const std::string beat = controls.text(Control::Beat);
  const uint32_t dither = controls.menuChecked(MenuOption::Dither) ? 1 : 0;
  SoundExtras extras;
  extras.soft = controls.menuChecked(MenuOption::SoftStartStop) ? 1 : 0;
  if (!applicationSettingsFileUsable()) return {false, notAFileFailure()};
  {
    const auto settings = openApplicationSettings();
    // Only the program's own values are written: whatever else the store holds (a file that
    // does not read as settings, or junk that reads as keys, such as a binary file put in its
    // place) is dropped, or every close would carry it on. QSettings reads a section only when
    // asked for it and clears only what it has read, so every section is read first. A format
    // error stays in the status, which then says nothing about the write; the reading back
    // below does.
    settings->allKeys();
    settings->clear();
    for (size_t i = 0; i < kWriteOrder.size(); ++i) {
      settings->setValue(kWriteOrder[i]->name, QVariant::fromValue(values[i]));
    }
    settings->setValue(kChannelsKey, QVariant::fromValue(channels));
    settings->setValue(kBeatKey, QString::fromStdString(beat));
    settings->setValue(kDitherKey, QVariant::fromValue(dither));
    settings->setValue(kNoteReferenceKey, extras.reference);
    settings->setValue(kFadeLengthKey, QVariant::fromValue(extras.fade));
    settings->setValue(kSoftStartKey, QVariant::fromValue(extras.soft));
    settings->setValue(kNoiseSeedKey, extras.seed);
    settings->sync();
    if (settings->status() == QSettings::AccessError) return {false, storeFailure()};
  }
  if (!holdsValues(values, channels, beat, dither, extras)) return {false, storeFailure()};
  return {};
}

std::string ApplicationSettingsLocation() {
  return applicationSettingsPath().toStdString();
}

}  // namespace quor
