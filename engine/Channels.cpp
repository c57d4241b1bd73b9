// SPDX-License-Identifier: GPL-3.0-or-later
#include "Channels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quor {

const std::vector<std::string>& channelItems() {
  static const std::vector<std::string> items{
      "Mono", "Left", "Right", "Both", "Both, right inverted", "Binaural"};
  return items;
}

const std::vector<std::string>& channelWords() {
  static const std::vector<std::string> words{"mono", "left",     "right",
                                              "both", "inverted", "binaural"};
  return words;
}

std::optional<ChannelMode> channelModeOfWord(const std::string& word) {
  const auto& words = channelWords();
  const auto found = std::find(words.begin(), words.end(), word);
  if (found == words.end()) return std::nullopt;
  return static_cast<ChannelMode>(found - words.begin());
}

ChannelMode channelModeOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(channelItems().size())) return ChannelMode::Mono;
  return static_cast<ChannelMode>(index);
}

const std::string& channelWord(ChannelMode mode) {
  return channelWords().at(static_cast<size_t>(mode));
}

// The value -32768 has no positive 16-bit counterpart, so without the offset it mirrors to 32767.
// With the offset, a sample of 100 becomes 32668, and a sample of 0 is limited from 32768 to
// 32767.
int32_t invertedSixteenBit(int32_t sample, bool positiveOffset) {
  // The offset's lowest sample, 0 (a dithered full-scale trough), mirrors to one beyond the
  // top: limited, as at 8 bits, or it would wrap round to the bottom.
  if (positiveOffset) return std::min(32768 - sample, 32767);
  return sample == -32768 ? 32767 : -sample;
}

uint8_t invertedEightBit(uint8_t sample, bool positiveOffset) {
  // Eight-bit samples are unsigned and centred on 128, so 256 - b mirrors about that centre: 200
  // becomes 56, and 0 would be 256 and is limited to 255. With the offset, 129 gives 255, and 128
  // gives 256, which is limited. The largest byte, 255, gives 1 or 129, so the result never falls
  // below zero.
  const int32_t mirrored = (positiveOffset ? 384 : 256) - sample;
  return static_cast<uint8_t>(std::min(mirrored, 255));
}

int32_t invertedFine(SlotFormat format, int32_t sample, bool positiveOffset) {
  if (format == SlotFormat::Float) {
    // Float samples travel as their raw bits in an int32. The bit cast turns them back into a
    // float, which is mirrored about 0, or about 0.5 with the offset (1 - 0.75 = 0.25), and then
    // cast back to bits.
    const float f = std::bit_cast<float>(sample);
    return std::bit_cast<int32_t>(positiveOffset ? 1.0f - f : -f);
  }
  if (positiveOffset) return std::min(8388608 - sample, 8388607);
  return sample == -8388608 ? 8388607 : -sample;
}

namespace {

// A 24-bit or float sample as the fill stored it, in CurrentSample's terms.
int32_t loadFine(SlotFormat format, const uint8_t* from) {
  // The four bytes are read little-endian as the float's bit pattern. The top byte is widened to
  // uint32 before the shift by 24, so that shift cannot overflow a signed int.
  if (format == SlotFormat::Float)
    return static_cast<int32_t>(from[0] | from[1] << 8 | from[2] << 16 |
                                static_cast<uint32_t>(from[3]) << 24);
  const auto bits = static_cast<uint32_t>(from[0] | from[1] << 8 | from[2] << 16);
  // Shifting left by 8 and then right arithmetically sign-extends bit 23. For example, the bytes
  // FF FF FF give -1 and 00 00 80 give -8388608.
  return static_cast<int32_t>(bits << 8) >> 8;
}

// The right channel shares everything but its frequencies and running state, so it starts
// from the left's values as they are before this fill; both tones are filled in one pass.
bool fillBinaural(WorkingValues& v, const FillInputs& inputs, uint8_t* buffer, int32_t frames) {
  // The copy brings along everything the left channel has, such as counters, amplitude and pulses.
  // Only the right channel's own frequency and running fields are then put over it.
  WorkingValues right = v;
  RightChannelValues& r = v.Right;
  right.NormInitFreq = r.NormInitFreq;
  right.NormFinalFreq = r.NormFinalFreq;
  right.PhaseIncrement = r.PhaseIncrement;
  right.SweepStep = r.SweepStep;
  right.SweepFactor = r.SweepFactor;
  right.Phase = r.Phase;
  right.CurrentSample = r.CurrentSample;
  // Only the right channel's running state (increment, phase and last sample) is written back. The
  // left channel's state comes back through v itself.
  const bool more = FillChannelPair(v, right, inputs, buffer, frames);
  r.PhaseIncrement = right.PhaseIncrement;
  r.Phase = right.Phase;
  r.CurrentSample = right.CurrentSample;
  return more;
}

}  // namespace

bool FillFrames(WorkingValues& v, const FillInputs& inputs, int32_t channels, uint8_t* buffer,
                int32_t size) {
  // Any count other than two goes to the mono fill, which writes all of `size` bytes as one
  // channel.
  if (channels != 2) return FillBuffer(v, inputs, buffer, size);
  const SlotFormat format = slotFormatOf(inputs.bitsPerSample);
  const bool sixteenBit = format == SlotFormat::Sixteen;
  const int32_t width = slotBytes(format);
  const int32_t frameBytes = 2 * width;
  // Only whole frames are filled. At 16 bits a frame is 4 bytes, so a size of 1026 gives 256
  // frames and the last 2 bytes are left as they were. A size of zero or less gives no frames.
  const int32_t frames = size > 0 ? size / frameBytes : 0;
  const ChannelMode mode = v.Channels;
  // The binaural fill writes both slots of every frame itself, so none of the copying below is
  // needed.
  if (mode == ChannelMode::Binaural) return fillBinaural(v, inputs, buffer, frames);

  // The tone's own channel; the other follows from it.
  uint8_t* tone = buffer + (mode == ChannelMode::Right ? width : 0);
  // The tone's slot is the first one unless the mode is Right. FillChannel strides by a whole
  // frame, so it writes only that slot and leaves the other slot to the switch.
  const bool more = FillChannel(v, inputs, tone, frames, frameBytes);

  uint8_t* other = buffer + (mode == ChannelMode::Right ? 0 : width);
  const bool offset = v.PositiveOffsetOn;
  switch (mode) {
    case ChannelMode::Left:
    case ChannelMode::Right:
      for (int32_t i = 0; i < frames; ++i) {
        // Silence is written as 128 at 8 bits, the unsigned midpoint. In every other format it is
        // all-zero bytes, which is also 0.0 as a float.
        std::memset(other + i * frameBytes, format == SlotFormat::Eight ? 128 : 0,
                    static_cast<size_t>(width));
      }
      break;
    case ChannelMode::Inverted:
      for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* from = tone + i * frameBytes;
        uint8_t* to = other + i * frameBytes;
        if (sixteenBit) {
          // The two little-endian bytes are rebuilt and then read as a signed 16-bit sample before
          // they are mirrored.
          const auto s = static_cast<int16_t>(static_cast<uint16_t>(from[0] | (from[1] << 8)));
          const auto bits = static_cast<uint16_t>(invertedSixteenBit(s, offset));
          to[0] = static_cast<uint8_t>(bits & 0xFF);
          to[1] = static_cast<uint8_t>(bits >> 8);
        } else if (format == SlotFormat::Eight) {
          to[0] = invertedEightBit(from[0], offset);
        } else {
          // At 24 bits and in float the sample is loaded into CurrentSample's terms, mirrored
          // there, and stored back in the slot's own layout.
          storeSlot(format, invertedFine(format, loadFine(format, from), offset), to);
        }
      }
      break;
    default:  // Both, and Mono on a device opened with two channels
      // Both, and Mono on two channels, copy the tone's bytes unchanged into the other slot of
      // each frame.
      for (int32_t i = 0; i < frames; ++i) {
        std::memcpy(other + i * frameBytes, tone + i * frameBytes, static_cast<size_t>(width));
      }
      break;
  }
  return more;
}

}  // namespace quor
