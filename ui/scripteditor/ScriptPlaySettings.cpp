// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptPlaySettings.h"

#include <QLocale>

#include "AppSettings.h"
#include "Channels.h"
#include "Fade.h"
#include "MemoryControls.h"
#include "Noise.h"
#include "NoteName.h"
#include "ToneParameters.h"

namespace quor {

ScriptPlaySettings keptScriptPlaySettings() {
  // The saved settings are read into a separate MemoryControls rather than the live window, and
  // are then turned into quorgen's command-line options.
  MemoryControls window;
  // The read sets the program's seed, fade length and A4 too; the program's own stay.
  const uint64_t ownSeed = noiseSeed();
  const int32_t ownFade = fadeLength();
  const double ownReference = noteReference();
  RestoreApplicationSettings(window);
  // The values the read has just set are the kept ones; they are noted before the program's own
  // values are put back.
  const uint64_t keptSeed = noiseSeed();
  const int32_t keptFade = fadeLength();
  const double keptReference = noteReference();
  setNoiseSeed(ownSeed);
  setFadeLength(ownFade);
  setNoteReference(ownReference);
  // Reads a control's text as a QString.
  const auto item = [&window](Control list) { return QString::fromStdString(window.text(list)); };
  // Indexed by the WaveForm list's item index, so the order here must match the order of that
  // list's items.
  static const char* const kWaveforms[] = {"sine", "square", "triangular", "white",
                                           "pink", "brown",  "band"};
  ScriptPlaySettings settings;
  settings.bandwidthIndex = window.itemIndex(Control::FSList);
  // "32 float" is quorgen's --float; the others name their bits.
  const QString resolution = item(Control::cboSoundQuality);
  if (resolution.endsWith(" float")) {
    settings.options << "--float";
  } else {
    // The text before the first space becomes the bit count; a resolution whose first word is 16
    // gives "--bits" "16".
    settings.options << "--bits" << resolution.section(' ', 0, 0);
  }
  settings.options << "--buffers" << item(Control::Buffers) << "--buffer-size"
                   << item(Control::BufferSizeEdit) << "--waveform"
                   << kWaveforms[window.itemIndex(Control::WaveForm)];
  // The seed and the A4 reference are passed only when they differ from the defaults, and the fade
  // only while soft start and stop is checked.
  if (keptSeed != kDefaultNoiseSeed) settings.options << "--seed" << QString::number(keptSeed);
  if (window.checked(Control::chkPositiveOffset)) settings.options << "--offset";
  if (window.menuChecked(MenuOption::Dither)) settings.options << "--dither";
  if (window.menuChecked(MenuOption::SoftStartStop))
    settings.options << "--fade" << QString::number(keptFade);
  if (keptReference != kDefaultNoteReference)
    settings.options << "--a4" << QString::number(keptReference, 'g', QLocale::FloatingPointShortest);
  // Mono, the default, says nothing, as the offset left off does.
  const ChannelMode channels = channelModeOfIndex(window.itemIndex(Control::Channels));
  if (channels != ChannelMode::Mono) {
    settings.options << "--channels" << QString::fromStdString(channelWord(channels));
    if (channels == ChannelMode::Binaural) {
      // Only a binaural setting has a beat to pass on.
      settings.options << "--beat" << QString::number(beatOf(window.text(Control::Beat)));
    }
  }
  return settings;
}

}  // namespace quor
