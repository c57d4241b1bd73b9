// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace quor {

// Soft start and stop: a raised-cosine fade of the tone over L frames,
//   gain(k) = (1 - cos(pi * (k + 1) / (L + 1))) / 2,  k = 0 .. L-1,
// L = Round(length in ms * SampleRate / 1000), at least 1. A sample s as the fill stores it
// becomes Round(gain * s) (ties to even) in 16 and 24 bits, 128 + Round(gain * (b - 128)) for
// a byte b, and gain * f rounded once to float: the same gain in every channel of a frame. The
// fade rises over the first L frames of a start (gain(k) at frame k), falls over the last L
// frames of a period that ends the tone (gain(L-1-k) at frame SamplesPerPeriod - L + k of the
// period), and over the L frames from the one heard when the switch stops the
// tone; after a fall every sample is silent (0, or 128 for bytes). Where two fades meet, their
// gains multiply.
inline constexpr int32_t kDefaultFadeMs = 10;
inline constexpr int32_t kShortestFadeMs = 1;
inline constexpr int32_t kLongestFadeMs = 1000;

// The fade's length of the program (the Tools menu's, or a script's), in milliseconds.
int32_t fadeLength();
// Within kShortestFadeMs..kLongestFadeMs; anything else is refused and changes nothing.
bool setFadeLength(int32_t milliseconds);

// L for a length in milliseconds at a sample rate.
int64_t fadeFrames(int32_t milliseconds, int32_t sampleRate);
// gain(k) for a fade of `length` frames.
double fadeGain(int64_t k, int64_t length);

// The fades of one tone, applied to each buffer after its fill.
class ToneFade {
 public:
  // At every start: a fade of `frames` frames (0: none, the samples as they are).
  void start(int64_t frames) {
    length_ = frames;
    fallFrom_ = -1;
  }
  bool on() const { return length_ > 0; }
  // A stop by the switch: the fade falls from frame `position` (counted from the start) on.
  void fallFrom(int64_t position) { fallFrom_ = position; }
  bool falling() const { return fallFrom_ >= 0; }
  // Whether frame `position` still sounds: false once the stop's fade has ended there.
  bool soundsAt(int64_t position) const { return fallFrom_ < 0 || position < fallFrom_ + length_; }

  // Shapes one filled buffer of `frames` frames of `channels` slots. `position`: its first
  // frame counted from the start; `counter`: SampleCounter before the fill; `periodEnd`:
  // SamplesPerPeriod for a tone that ends with its period, -1 for one that loops.
  void shape(uint8_t* buffer, int64_t frames, int32_t bitsPerSample, int32_t channels,
             int64_t position, int64_t counter, int64_t periodEnd) const;

 private:
  double gainAt(int64_t position, int64_t counter, int64_t periodEnd) const;

  int64_t length_ = 0;
  int64_t fallFrom_ = -1;
};

}  // namespace quor
