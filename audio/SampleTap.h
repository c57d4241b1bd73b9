// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

#include "OutputDevice.h"

namespace quor::audio {

// Sees the sample bytes that a device takes, on the owner's thread, as they pass: a file
// device's as it writes them (silence it adds included, frames past its limit not), a sound
// device's as they are handed over (frames past its limit not). The bytes are those of the
// device's format: interleaved, little-endian, 8-bit samples unsigned.
class SampleTap {
 public:
  virtual ~SampleTap() = default;
  // A device opens, or a file begins, for samples of `format`.
  virtual void begin(const PcmFormat& format) = 0;
  // Whole frames, in the format of the last begin.
  virtual void samples(const uint8_t* bytes, size_t count) = 0;
};

}  // namespace quor::audio
