// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quor {

// "wave NAME": the item of the Wave Form list that NAME chooses, or nothing for a NAME that is
// none of sine, square, triangle (or quorgen's triangular), white, pink, brown and band.
std::optional<int32_t> waveformOfScriptWord(std::string_view name);

// What a run shows, and the check reports, for a NAME that is none of them.
std::string unknownWaveMessage(const std::string& name, int64_t line);

}  // namespace quor
