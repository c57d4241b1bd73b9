// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-sample arithmetic of the noises, kept apart from their design: the generator, the
// pink and brown bank of one-poles, and the level's scaling of a block of noise. Each has a
// plain build and, where the processor has AVX2, a vector build whose results are the same
// integers; which one runs never changes a sample.
#include <bit>
#include <cstdint>

#include "Noise.h"

namespace quor::noise {

// xoshiro256++ (Blackman and Vigna).
inline uint64_t nextRandom(uint64_t* s) {
  const uint64_t result = std::rotl(s[0] + s[3], 23) + s[0];
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 45);
  return result;
}

// The next `count` samples of the bank that s.design describes, one generator bit a sample,
// held within +-kNoiseFullScale; returns how many were held.
int32_t bankSamples(NoiseState& s, int32_t count, int32_t* out);

// out[i] = noiseInteger(scale, n[i], twentyFour), as doubles.
void scaledNoise(const NoiseScale& scale, const int32_t* n, int32_t count, bool twentyFour,
                 double* out);

// Runs the plain builds even where AVX2 is available, so that tests compare both anywhere.
void useBaselineNoiseOnly(bool on);

}  // namespace quor::noise
