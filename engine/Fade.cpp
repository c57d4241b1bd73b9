// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fade.h"

#include <cmath>
#include <cstring>

#include "Conversions.h"
#include "SampleSynthesis.h"
#include "WorkingValues.h"

namespace quor {
namespace {

// This is the process-wide fade length in milliseconds. It starts at kDefaultFadeMs and is changed
// only by setFadeLength.
int32_t gFadeLength = kDefaultFadeMs;

int32_t faded(double gain, int32_t sample) {
  return RoundHalfEven(static_cast<long double>(gain) * sample);
}

void shapeSlot(uint8_t* slot, SlotFormat format, double gain) {
  switch (format) {
    case SlotFormat::Eight:
      *slot = static_cast<uint8_t>(128 + faded(gain, *slot - 128));
      break;
    case SlotFormat::Sixteen: {
      const auto s = static_cast<int16_t>(slot[0] | (slot[1] << 8));
      const int32_t out = faded(gain, s);
      slot[0] = static_cast<uint8_t>(out & 0xFF);
      slot[1] = static_cast<uint8_t>((out >> 8) & 0xFF);
      break;
    }
    case SlotFormat::TwentyFour: {
      int32_t s = slot[0] | (slot[1] << 8) | (slot[2] << 16);
      // Bit 23 is the sign, so values from 0x800000 upward are brought down into the negative
      // range.
      if (s & 0x800000) s -= 0x1000000;
      const int32_t out = faded(gain, s);
      slot[0] = static_cast<uint8_t>(out & 0xFF);
      slot[1] = static_cast<uint8_t>((out >> 8) & 0xFF);
      slot[2] = static_cast<uint8_t>((out >> 16) & 0xFF);
      break;
    }
    case SlotFormat::Float: {
      float f = 0;
      std::memcpy(&f, slot, sizeof f);
      f = static_cast<float>(static_cast<long double>(gain) * f);
      std::memcpy(slot, &f, sizeof f);
      break;
    }
  }
}

}  // namespace

int32_t fadeLength() {
  return gFadeLength;
}

bool setFadeLength(int32_t milliseconds) {
  // A length outside the limits is refused, and the previous length is kept.
  if (milliseconds < kShortestFadeMs || milliseconds > kLongestFadeMs) return false;
  gFadeLength = milliseconds;
  return true;
}

int64_t fadeFrames(int32_t milliseconds, int32_t sampleRate) {
  if (milliseconds <= 0 || sampleRate <= 0) return 0;
  // Any positive length gives at least one frame. For example, 5 ms at 44100 Hz is 220.5 frames,
  // which rounds half to even to 220.
  const int32_t frames = RoundHalfEven(static_cast<long double>(milliseconds) * sampleRate / 1000);
  return frames < 1 ? 1 : frames;
}

// Using k + 1 over length + 1 keeps every gain strictly between 0 and 1. For a length of 3 the
// gains are 0.146, 0.5 and 0.854.
double fadeGain(int64_t k, int64_t length) {
  return (1.0 - std::cos(static_cast<double>(kPi) * static_cast<double>(k + 1) /
                         static_cast<double>(length + 1))) /
         2.0;
}

// Up to three fades multiply together. The fade-in follows the position, the period-end fade
// follows the counter, and the fall follows the position after fallFrom_. Once the counter passes
// the period end, or the fall is complete, the gain is 0.
double ToneFade::gainAt(int64_t position, int64_t counter, int64_t periodEnd) const {
  double gain = 1.0;
  if (position < length_) gain *= fadeGain(position, length_);
  if (periodEnd >= 0) {
    if (counter >= periodEnd) return 0.0;
    // The index is mirrored, so the last frame before periodEnd gets the smallest gain.
    if (counter >= periodEnd - length_) gain *= fadeGain(periodEnd - 1 - counter, length_);
  }
  if (fallFrom_ >= 0 && position >= fallFrom_) {
    const int64_t into = position - fallFrom_;
    if (into >= length_) return 0.0;
    gain *= fadeGain(length_ - 1 - into, length_);
  }
  return gain;
}

void ToneFade::shape(uint8_t* buffer, int64_t frames, int32_t bitsPerSample, int32_t channels,
                     int64_t position, int64_t counter, int64_t periodEnd) const {
  if (length_ <= 0) return;
  // Most buffers lie between the fades: nothing to do there.
  const bool pastStart = position >= length_;
  // A negative periodEnd or fallFrom_ means that fade is absent. The buffer is returned untouched
  // only when it lies wholly between all the fades.
  const bool beforeEnd = periodEnd < 0 || counter + frames <= periodEnd - length_;
  const bool beforeFall = fallFrom_ < 0 || position + frames <= fallFrom_;
  if (pastStart && beforeEnd && beforeFall) return;
  const SlotFormat format = slotFormatOf(bitsPerSample);
  const int32_t bytes = slotBytes(format);
  for (int64_t j = 0; j < frames; ++j) {
    const double gain = gainAt(position + j, counter + j, periodEnd);
    if (gain == 1.0) continue;
    // Frames are interleaved, and every channel of a frame is scaled by the same gain.
    uint8_t* frame = buffer + j * bytes * channels;
    for (int32_t c = 0; c < channels; ++c) shapeSlot(frame + c * bytes, format, gain);
  }
}

}  // namespace quor
