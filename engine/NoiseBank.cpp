// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoiseBank.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <utility>

// The AVX2 functions take and return no vector, so no call's convention depends on AVX.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quor::noise {
namespace {

std::atomic<bool> baselineOnly{false};

bool useAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && !baselineOnly.load(std::memory_order_relaxed);
}

// The generator's bits are drawn from the low end of each number, one a sample, and what is
// left of a number carries over to the next call. `run` is handed the bits of one number at a
// time, with how many of them it uses, so that its own loop has no test for a refill.
template <typename Run>
void eachRunOfBits(NoiseState& s, int32_t count, int32_t* out, Run&& run) {
  int32_t done = 0;
  while (done < count) {
    if (s.bitsLeft == 0) {
      s.bits = nextRandom(s.random);
      s.bitsLeft = 64;
    }
    const int32_t n = std::min(s.bitsLeft, count - done);
    s.bits = run(s.bits, n, out + done);
    s.bitsLeft -= n;
    done += n;
  }
}

inline int64_t inputOf(uint64_t bits) {
  return static_cast<int64_t>((bits & 1u) << (kNoiseFullScaleBits + 1)) - kNoiseFullScale;
}

// A bank's sample held at full scale, counted when it is.
inline int32_t held(int64_t sample, int32_t& clipped) {
  const int64_t limited = std::clamp(sample, -kNoiseFullScale, kNoiseFullScale);
  clipped += limited != sample;
  return static_cast<int32_t>(limited);
}

// Each state moves toward the input by a floored convex step, s + floor((x - s) q / 2^31), and
// so never leaves the input's range; with x +-2^23 the output's magnitude is at most that of
// the weights' sum. The pole count is fixed per build, so that the states stay in registers.
template <int32_t Poles>
int32_t plainBank(NoiseState& s, int32_t count, int32_t* out) {
  const NoiseDesign& d = s.design;
  int32_t clipped = 0;
  int64_t state[Poles];
  int64_t q[Poles];
  int64_t w[Poles];
  for (int32_t k = 0; k < Poles; ++k) {
    state[k] = s.pole[k];
    q[k] = d.pole[k];
    w[k] = d.weight[k];
  }
  const int64_t direct = d.direct;
  eachRunOfBits(s, count, out, [&](uint64_t bits, int32_t n, int32_t* to) {
    for (int32_t i = 0; i < n; ++i) {
      const int64_t x = inputOf(bits);
      bits >>= 1;
      int64_t sum = direct * x;
#pragma GCC unroll 16
      for (int32_t k = 0; k < Poles; ++k) {
        state[k] += ((x - state[k]) * q[k]) >> 31;
        sum += w[k] * state[k];
      }
      to[i] = held(sum >> kNoiseWeightBits, clipped);
    }
    return bits;
  });
  for (int32_t k = 0; k < Poles; ++k) s.pole[k] = state[k];
  return clipped;
}

template <int32_t... Counts>
int32_t plainBankOf(NoiseState& s, int32_t count, int32_t* out,
                    std::integer_sequence<int32_t, Counts...>) {
  using Function = int32_t (*)(NoiseState&, int32_t, int32_t*);
  static constexpr Function kByPoles[] = {plainBank<Counts>...};
  return kByPoles[s.design.poles](s, count, out);
}

// The same bank four poles to a vector. Only the low 32 bits of a lane's state are the state:
// every product takes its factors' low 32 bits, signed, and the values involved (q below
// 2^31, s within +-2^23, w within +-2^30) fit there. AVX2 has no arithmetic shift of 64-bit
// lanes, so the floored step is worked out on p + 2^63 with p = (x - s) q, which is never
// negative: (p + 2^63) >> 31 is floor(p / 2^31) + 2^32, and the 2^32 leaves the low bits
// alone. x q + 2^63 is known for both inputs beforehand, which leaves one product, a
// difference, the shift and the sum between one state and the next.
struct Lanes {
  __m256i state;
  __m256i q;
  __m256i w;
  __m256i low;   // x q + 2^63 for x = -2^23
  __m256i high;  // and for x = +2^23
};

// One sample's step of every state; `up` is all ones where the input is +2^23.
template <int32_t Vectors>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i stepLanes(Lanes* lanes, __m256i up) {
  __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int32_t v = 0; v < Vectors; ++v) {
    const __m256i xq = _mm256_blendv_epi8(lanes[v].low, lanes[v].high, up);
    const __m256i p = _mm256_sub_epi64(xq, _mm256_mul_epi32(lanes[v].state, lanes[v].q));
    lanes[v].state = _mm256_add_epi64(lanes[v].state, _mm256_srli_epi64(p, 31));
    sum = _mm256_add_epi64(sum, _mm256_mul_epi32(lanes[v].w, lanes[v].state));
  }
  return sum;
}

// floor(sum / 2^26) of each lane, in its low 32 bits.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i outputOf(__m256i sum) {
  return _mm256_srli_epi64(_mm256_xor_si256(sum, _mm256_set1_epi64x(INT64_MIN)), kNoiseWeightBits);
}

template <int32_t Vectors>
[[gnu::target("avx2")]] int32_t vectorBank(NoiseState& s, int32_t count, int32_t* out) {
  const NoiseDesign& d = s.design;
  int32_t clipped = 0;
  const __m128i above = _mm_set1_epi32(static_cast<int32_t>(kNoiseFullScale));
  const __m128i below = _mm_set1_epi32(static_cast<int32_t>(-kNoiseFullScale));
  Lanes bank[Vectors];
  for (int32_t v = 0; v < Vectors; ++v) {
    alignas(32) int64_t state[4] = {};
    alignas(32) int64_t q[4] = {};
    alignas(32) int64_t w[4] = {};
    for (int32_t lane = 0; lane < 4; ++lane) {
      const int32_t k = 4 * v + lane;
      if (k >= d.poles) continue;
      state[lane] = s.pole[k];
      q[lane] = d.pole[k];
      w[lane] = d.weight[k];
    }
    const __m256i qs = _mm256_load_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i top = _mm256_set1_epi64x(INT64_MIN);
    bank[v] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(state)), qs,
               _mm256_load_si256(reinterpret_cast<const __m256i*>(w)),
               _mm256_xor_si256(_mm256_mul_epi32(_mm256_set1_epi64x(-kNoiseFullScale), qs), top),
               _mm256_xor_si256(_mm256_mul_epi32(_mm256_set1_epi64x(kNoiseFullScale), qs), top)};
  }
  const __m256i direct = _mm256_set1_epi64x(d.direct);
  const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const auto run = [&](uint64_t bits, int32_t n, int32_t * to) __attribute__((target("avx2"))) {
    // A copy of its own, so that the states stay in registers rather than behind a reference.
    Lanes lanes[Vectors];
#pragma GCC unroll 4
    for (int32_t v = 0; v < Vectors; ++v) lanes[v] = bank[v];
    int32_t i = 0;
    // Four samples at a time, whose four sums are gathered into one vector.
    for (; i + 4 <= n; i += 4) {
      const __m256i x = _mm256_setr_epi64x(inputOf(bits), inputOf(bits >> 1), inputOf(bits >> 2),
                                           inputOf(bits >> 3));
      bits >>= 4;
      const __m256i up = _mm256_cmpgt_epi64(x, _mm256_setzero_si256());
      const __m256i a0 = stepLanes<Vectors>(lanes, _mm256_permute4x64_epi64(up, 0x00));
      const __m256i a1 = stepLanes<Vectors>(lanes, _mm256_permute4x64_epi64(up, 0x55));
      const __m256i a2 = stepLanes<Vectors>(lanes, _mm256_permute4x64_epi64(up, 0xAA));
      const __m256i a3 = stepLanes<Vectors>(lanes, _mm256_permute4x64_epi64(up, 0xFF));
      // [a0 01, a1 01, a0 23, a1 23] and [a2 01, a3 01, a2 23, a3 23], then the halves added.
      const __m256i t0 =
          _mm256_add_epi64(_mm256_unpacklo_epi64(a0, a1), _mm256_unpackhi_epi64(a0, a1));
      const __m256i t1 =
          _mm256_add_epi64(_mm256_unpacklo_epi64(a2, a3), _mm256_unpackhi_epi64(a2, a3));
      __m256i sums = _mm256_add_epi64(_mm256_permute2x128_si256(t0, t1, 0x20),
                                      _mm256_permute2x128_si256(t0, t1, 0x31));
      sums = _mm256_add_epi64(sums, _mm256_mul_epi32(x, direct));
      const __m128i packed =
          _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(outputOf(sums), evenLanes));
      const __m128i outside =
          _mm_or_si128(_mm_cmpgt_epi32(packed, above), _mm_cmplt_epi32(packed, below));
      clipped += std::popcount(static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(outside))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                       _mm_max_epi32(_mm_min_epi32(packed, above), below));
    }
    for (; i < n; ++i) {
      const int64_t x = inputOf(bits);
      bits >>= 1;
      const __m256i a = stepLanes<Vectors>(lanes, _mm256_set1_epi64x(x > 0 ? -1 : 0));
      const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
      const int64_t sum =
          _mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))) + d.direct * x;
      to[i] = held(sum >> kNoiseWeightBits, clipped);
    }
#pragma GCC unroll 4
    for (int32_t v = 0; v < Vectors; ++v) bank[v].state = lanes[v].state;
    return bits;
  };
  eachRunOfBits(s, count, out, run);
  for (int32_t v = 0; v < Vectors; ++v) {
    alignas(32) int64_t state[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(state), bank[v].state);
    for (int32_t lane = 0; lane < 4 && 4 * v + lane < d.poles; ++lane)
      s.pole[4 * v + lane] = static_cast<int32_t>(state[lane]);
  }
  return clipped;
}

static_assert(kMaxNoisePoles <= 12, "the vector bank holds three vectors of poles");

// noiseInteger four samples at a time. The product n factor (below 2^62) is made of two
// 32-bit products, factor split at bit 24; its rounding, like the bank's shift, on the product
// + 2^63, where bit `shift` has the same parity as in the product for shifts up to 62.
// `count` is a multiple of four.
[[gnu::target("avx2")]] void vectorScaled(const NoiseScale& scale, const int32_t* n, int32_t count,
                                          int32_t shift, double* out) {
  const __m256i high = _mm256_set1_epi64x(scale.factor >> 24);
  const __m256i low = _mm256_set1_epi64x(scale.factor & 0xFFFFFF);
  const __m256i top = _mm256_set1_epi64x(INT64_MIN);
  const __m256i halfLess = _mm256_set1_epi64x((int64_t{1} << (shift - 1)) - 1);
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i bias = _mm256_set1_epi64x(int64_t{1} << (63 - shift));
  const __m128i by = _mm_cvtsi32_si128(shift);
  const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  for (int32_t i = 0; i < count; i += 4) {
    const __m256i x =
        _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(n + i)));
    const __m256i product = _mm256_add_epi64(_mm256_slli_epi64(_mm256_mul_epi32(x, high), 24),
                                             _mm256_mul_epi32(x, low));
    const __m256i biased = _mm256_xor_si256(product, top);
    const __m256i odd = _mm256_and_si256(_mm256_srl_epi64(biased, by), one);
    const __m256i rounded = _mm256_sub_epi64(
        _mm256_srl_epi64(_mm256_add_epi64(_mm256_add_epi64(biased, halfLess), odd), by), bias);
    const __m256i packed = _mm256_permutevar8x32_epi32(rounded, evenLanes);
    _mm256_storeu_pd(out + i, _mm256_cvtepi32_pd(_mm256_castsi256_si128(packed)));
  }
}

}  // namespace

int32_t bankSamples(NoiseState& s, int32_t count, int32_t* out) {
  if (!useAvx2())
    return plainBankOf(s, count, out, std::make_integer_sequence<int32_t, kMaxNoisePoles + 1>{});
  if (s.design.poles <= 8) return vectorBank<2>(s, count, out);
  return vectorBank<3>(s, count, out);
}

void scaledNoise(const NoiseScale& scale, const int32_t* n, int32_t count, bool twentyFour,
                 double* out) {
  const int32_t shift = scale.shift - (twentyFour ? 8 : 0);
  int32_t done = 0;
  if (useAvx2() && shift >= 1 && shift <= 62) {
    done = count & ~3;
    vectorScaled(scale, n, done, shift, out);
  }
  for (int32_t i = done; i < count; ++i) out[i] = noiseInteger(scale, n[i], twentyFour);
}

void useBaselineNoiseOnly(bool on) {
  baselineOnly.store(on, std::memory_order_relaxed);
}

}  // namespace quor::noise
