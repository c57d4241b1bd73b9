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

int32_t invertedSixteenBit(int32_t sample, bool positiveOffset) {
  if (positiveOffset) return 32768 - sample;
  return sample == -32768 ? 32767 : -sample;
}

uint8_t invertedEightBit(uint8_t sample, bool positiveOffset) {
  const int32_t mirrored = (positiveOffset ? 384 : 256) - sample;
  return static_cast<uint8_t>(std::min(mirrored, 255));
}

int32_t invertedFine(SlotFormat format, int32_t sample, bool positiveOffset) {
  if (format == SlotFormat::Float) {
    const float f = std::bit_cast<float>(sample);
    return std::bit_cast<int32_t>(positiveOffset ? 1.0f - f : -f);
  }
  if (positiveOffset) return 8388608 - sample;
  return sample == -8388608 ? 8388607 : -sample;
}

namespace {

// A 24-bit or float sample as the fill stored it, in CurrentSample's terms.
int32_t loadFine(SlotFormat format, const uint8_t* from) {
  if (format == SlotFormat::Float)
    return static_cast<int32_t>(from[0] | from[1] << 8 | from[2] << 16 |
                                static_cast<uint32_t>(from[3]) << 24);
  const auto bits = static_cast<uint32_t>(from[0] | from[1] << 8 | from[2] << 16);
  return static_cast<int32_t>(bits << 8) >> 8;
}

// The two tones of a binaural fill are filled one after the other into scratch of their own,
// where the fill stores whole vectors, and then interleaved: cheaper than storing every other
// sample of the frames.
bool fillBinaural(WorkingValues& v, const FillInputs& inputs, uint8_t* buffer, int32_t frames,
                  int32_t width) {
  // The right channel shares everything but its frequencies and running state, so it starts
  // from the left's values as they are before this fill.
  WorkingValues right = v;
  RightChannelValues& r = v.Right;
  right.NormInitFreq = r.NormInitFreq;
  right.NormFinalFreq = r.NormFinalFreq;
  right.PhaseIncrement = r.PhaseIncrement;
  right.SweepStep = r.SweepStep;
  right.SweepFactor = r.SweepFactor;
  right.Phase = r.Phase;
  right.CurrentSample = r.CurrentSample;

  constexpr int32_t kChunk = 2048;
  alignas(32) uint8_t left[4 * kChunk];
  alignas(32) uint8_t rightSamples[4 * kChunk];
  bool more = FillBuffer(v, inputs, left, 0);
  for (int32_t first = 0; first < frames; first += kChunk) {
    const int32_t count = std::min(kChunk, frames - first);
    more = FillBuffer(v, inputs, left, count * width);
    FillBuffer(right, inputs, rightSamples, count * width);
    uint8_t* out = buffer + static_cast<ptrdiff_t>(first) * 2 * width;
    if (width == 2 && std::endian::native == std::endian::little) {
      // Whole frames of two samples, which the compiler interleaves a vector at a time.
      for (int32_t i = 0; i < count; ++i) {
        uint16_t l, r;
        std::memcpy(&l, left + 2 * i, 2);
        std::memcpy(&r, rightSamples + 2 * i, 2);
        const uint32_t frame = l | static_cast<uint32_t>(r) << 16;
        std::memcpy(out + 4 * i, &frame, 4);
      }
    } else if (width == 2) {
      for (int32_t i = 0; i < count; ++i) {
        out[4 * i] = left[2 * i];
        out[4 * i + 1] = left[2 * i + 1];
        out[4 * i + 2] = rightSamples[2 * i];
        out[4 * i + 3] = rightSamples[2 * i + 1];
      }
    } else if (width == 1) {
      for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = rightSamples[i];
      }
    } else {
      const auto w = static_cast<size_t>(width);
      for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        std::memcpy(out + 2 * w * i, left + w * i, w);
        std::memcpy(out + 2 * w * i + w, rightSamples + w * i, w);
      }
    }
  }
  r.PhaseIncrement = right.PhaseIncrement;
  r.Phase = right.Phase;
  r.CurrentSample = right.CurrentSample;
  return more;
}

}  // namespace

bool FillFrames(WorkingValues& v, const FillInputs& inputs, int32_t channels, uint8_t* buffer,
                int32_t size) {
  if (channels != 2) return FillBuffer(v, inputs, buffer, size);
  const SlotFormat format = slotFormatOf(inputs.bitsPerSample);
  const bool sixteenBit = format == SlotFormat::Sixteen;
  const int32_t width = slotBytes(format);
  const int32_t frameBytes = 2 * width;
  const int32_t frames = size > 0 ? size / frameBytes : 0;
  const ChannelMode mode = v.Channels;
  if (mode == ChannelMode::Binaural) return fillBinaural(v, inputs, buffer, frames, width);

  // The tone's own channel; the other follows from it.
  uint8_t* tone = buffer + (mode == ChannelMode::Right ? width : 0);
  const bool more = FillChannel(v, inputs, tone, frames, frameBytes);

  uint8_t* other = buffer + (mode == ChannelMode::Right ? 0 : width);
  const bool offset = v.PositiveOffsetOn;
  switch (mode) {
    case ChannelMode::Left:
    case ChannelMode::Right:
      for (int32_t i = 0; i < frames; ++i) {
        std::memset(other + i * frameBytes, format == SlotFormat::Eight ? 128 : 0,
                    static_cast<size_t>(width));
      }
      break;
    case ChannelMode::Inverted:
      for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* from = tone + i * frameBytes;
        uint8_t* to = other + i * frameBytes;
        if (sixteenBit) {
          const auto s = static_cast<int16_t>(static_cast<uint16_t>(from[0] | (from[1] << 8)));
          const auto bits = static_cast<uint16_t>(invertedSixteenBit(s, offset));
          to[0] = static_cast<uint8_t>(bits & 0xFF);
          to[1] = static_cast<uint8_t>(bits >> 8);
        } else if (format == SlotFormat::Eight) {
          to[0] = invertedEightBit(from[0], offset);
        } else {
          storeSlot(format, invertedFine(format, loadFine(format, from), offset), to);
        }
      }
      break;
    default:  // Both, and Mono on a device opened with two channels
      for (int32_t i = 0; i < frames; ++i) {
        std::memcpy(other + i * frameBytes, tone + i * frameBytes, static_cast<size_t>(width));
      }
      break;
  }
  return more;
}

}  // namespace quor
