// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SampleSynthesis.h"
#include "WorkingValues.h"

namespace quor {

// The items of the Channels list, in the order of ChannelMode.
const std::vector<std::string>& channelItems();
// The words that scripts and the command line use for the modes, in the same order.
const std::vector<std::string>& channelWords();
std::optional<ChannelMode> channelModeOfWord(const std::string& word);
// A list index outside the items (no selection) is Mono.
ChannelMode channelModeOfIndex(int index);
const std::string& channelWord(ChannelMode mode);
inline int32_t channelCount(ChannelMode mode) {
  return mode == ChannelMode::Mono ? 1 : 2;
}

// The beat of a binaural tone in Hz.
inline constexpr float kLowestBeat = 0.1f;
inline constexpr float kHighestBeat = 100.0f;
inline constexpr const char* kDefaultBeat = "4";

// What the mirror of a channel writes for one sample of the other, about the signal's centre:
// at 16 bits -s (32767 for -32768), with the positive offset 32768 - s limited to 32767; at
// 8 bits 256 - b, with the positive offset 384 - b, limited to 255.
int32_t invertedSixteenBit(int32_t sample, bool positiveOffset);
uint8_t invertedEightBit(uint8_t sample, bool positiveOffset);
// The same at 24 bits (-s, 8388607 for -8388608; with the offset 8388608 - s limited to
// 8388607) and in float (-s; with the offset 1 - s), in CurrentSample's terms.
int32_t invertedFine(SlotFormat format, int32_t sample, bool positiveOffset);

// Fills `size` bytes of frames of `channels` channels (1 or 2) as the working values'
// Channels say. One channel is the mono fill itself. Of two, each channel is what a mono fill
// writes for its own signal: the tone, silence (digital zero: 0, or 128 at 8 bits), the tone
// mirrored, or, in Binaural, the right channel's own tone. Mono on two channels plays the tone
// on both. Every sample format alike. The answer is the tone's (the left channel's).
bool FillFrames(WorkingValues& values, const FillInputs& inputs, int32_t channels, uint8_t* buffer,
                int32_t size);

}  // namespace quor
