// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptWave.h"

#include "ScriptInterpreter.h"
#include "ToneParameters.h"
#include "WorkingValues.h"

namespace quor {

std::optional<int32_t> waveformOfScriptWord(std::string_view name) {
  struct Word {
    std::string_view name;
    WaveformKind kind;
  };
  // Lower case only, as the channels' words.
  static constexpr Word kWords[] = {
      {"sine", WaveformKind::Sine},           {"square", WaveformKind::Square},
      {"triangle", WaveformKind::Triangular}, {"triangular", WaveformKind::Triangular},
      {"white", WaveformKind::White},         {"pink", WaveformKind::Pink},
      {"brown", WaveformKind::Brown},         {"band", WaveformKind::Band}};
  for (const Word& word : kWords)
    if (word.name == name) return static_cast<int32_t>(word.kind);
  return std::nullopt;
}

std::string unknownWaveMessage(const std::string& name, int64_t line) {
  return "The wave \"" + name + "\" in line " + std::to_string(line) +
         " is none of sine, square, triangle, white, pink, brown and band";
}

// Chosen as a program change, as a recalled preset chooses it: the frequency fields follow
// it, and the next tone's apply reads it.
void ScriptInterpreter::wave(const std::string& name, int64_t lineCounter) {
  const auto waveform = waveformOfScriptWord(name);
  if (!waveform) {
    host_.showMessage(unknownWaveMessage(name, lineCounter));
    host_.hideDialog();
    return;
  }
  controls_.setItemIndex(Control::WaveForm, *waveform);
  enableFrequencyFields(controls_);
}

}  // namespace quor
