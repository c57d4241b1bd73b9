// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "WorkingValues.h"

namespace quor {

// What a fill reads besides the working values. These cannot change during one fill, so they
// are read once per buffer.
struct FillInputs {
  int32_t waveform = 0;        // item index of WaveForm (WaveformKind); others: silence
  bool loop = false;           // chkLoop checked
  bool sweep = false;          // active page of SignalType is Sweep
  int32_t bitsPerSample = 16;  // as slotFormatOf reads it
  bool dither = false;         // TPDF dither on integer samples (Tools menu, Dither)
};

// How a fill stores a sample. Every format comes from the same exact value x, the waveform
// times 32767 times the level's factor, which the 16-bit sample is x rounded (ties to even):
//  - Sixteen: signed 16-bit little-endian, round(x);
//  - Eight: unsigned bytes, round(x) div 256 + 128;
//  - TwentyFour: signed 24-bit little-endian, round(256 x), the same value at 24-bit full
//    scale with the same rounding;
//  - Float: 32-bit IEEE float little-endian, x / 32768 rounded once to float.
// With the positive offset a sample s becomes s div 2 + 16384 (16-bit), s div 2 + 4194304
// (24-bit) or s / 2 + 0.5 (float); the silent part of a pulse is 0, or that offset.
// CurrentSample holds the last sample in its format's own terms: on the 16-bit scale for 8 and
// 16 bits, on the 24-bit scale, or the float's bits.
enum class SlotFormat : uint8_t { Eight, Sixteen, TwentyFour, Float };

// 16: Sixteen, 24: TwentyFour, 32: Float, anything else Eight.
constexpr SlotFormat slotFormatOf(int32_t bitsPerSample) {
  switch (bitsPerSample) {
    case 16:
      return SlotFormat::Sixteen;
    case 24:
      return SlotFormat::TwentyFour;
    case 32:
      return SlotFormat::Float;
    default:
      return SlotFormat::Eight;
  }
}

constexpr int32_t slotBytes(SlotFormat format) {
  switch (format) {
    case SlotFormat::Sixteen:
      return 2;
    case SlotFormat::TwentyFour:
      return 3;
    case SlotFormat::Float:
      return 4;
    default:
      return 1;
  }
}

// Dither: with it on, an integer sample is the exact value plus d rounded, at the format's own
// step (x, 256 x, or x / 256 for the byte, which then holds that rounding plus 128), where d
// is triangular between -1 and +1 step: the sum of two uniform numbers from a 64-bit xorshift
// generator that every start seeds alike, so that two renders are the same. Every computed
// sample takes one d, a silent one none. Float samples are not dithered.
inline constexpr uint64_t kDitherSeed = 0x9E3779B97F4A7C15u;
double nextDither(uint64_t& state);
// The exact value x on the 16-bit scale dithered and rounded, in CurrentSample's terms.
int32_t ditheredSample(SlotFormat format, long double exact, uint64_t& state);

// The float sample of exact value x on the 16-bit scale, as its bits; every NaN the same one,
// since arithmetic on a NaN may carry any sign.
int32_t floatSampleOf(long double exact);

// Writes `sample` (in CurrentSample's terms for `format`) into the bytes of one slot.
void storeSlot(SlotFormat format, int32_t sample, uint8_t* to);
// The sample with the positive offset, and the silent level, in CurrentSample's terms.
int32_t withPositiveOffset(SlotFormat format, int32_t sample);
int32_t zeroLevel(SlotFormat format, bool positiveOffset);

// -1 for x < 0, otherwise +1 (sign(0) is +1).
int32_t sign(double x);

// Triangle wave of phase x between -1 and +1: (2/pi) arcsin(sin x) with float32 steps.
float triangle(float x);

// Fills `size` bytes (whole samples) and answers whether more data follows: false once the
// period has been computed and chkLoop is unchecked. Writes nothing beyond `size`.
bool FillBuffer(WorkingValues& values, const FillInputs& inputs, uint8_t* buffer, int32_t size);

// The same fill for one channel of interleaved frames: `slots` samples, the first at `buffer`
// and each next one `stride` bytes on; the bytes in between are left alone.
bool FillChannel(WorkingValues& values, const FillInputs& inputs, uint8_t* buffer, int32_t slots,
                 int32_t stride);

// Two tones that differ only in their frequencies, as the left and right channels of
// interleaved frames, in one pass: each channel's bytes and working values are those that
// FillChannel gives for it alone. `right` shares the left's counter, which it must hold too.
// The answer is the left channel's.
bool FillChannelPair(WorkingValues& left, WorkingValues& right, const FillInputs& inputs,
                     uint8_t* buffer, int32_t frames);

// The plain definition, sample by sample in extended precision. FillBuffer above must give
// the same bytes and the same working values; tests hold the two side by side.
namespace reference {
int32_t NextSample(WorkingValues& values, int32_t waveform, bool sweep);
// The same step, the sample in CurrentSample's terms for `format`.
int32_t NextSampleIn(WorkingValues& values, int32_t waveform, bool sweep, SlotFormat format,
                     bool dither);
bool FillBuffer(WorkingValues& values, const FillInputs& inputs, uint8_t* buffer, int32_t size);
}  // namespace reference

}  // namespace quor
