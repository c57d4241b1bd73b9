// SPDX-License-Identifier: GPL-3.0-or-later
// The fill as the program runs it: the same bytes and the same working values as the plain
// definition, for a fraction of the cost.
//
// Each buffer is worked through in blocks of slots, in three steps:
//  1. The counter, pulse gate, phase and sweep, slot by slot as defined. The extended-
//     precision steps run in double arithmetic and detect the rare case where that would
//     round differently (SamplePhase.h); the values stored are bit for bit the defined ones.
//  2. The waveform of the whole block in double precision, several lanes at a time
//     (SampleKernels.h). Each stored result is a rounding (to an integer, or to the float32
//     of a float sample, as inside the triangle); a double result is trusted only where it
//     lies so far from the nearest rounding boundary that the kernels' error bounds cannot
//     carry the exact value across it.
//  3. The samples written out in slot order; a sample that was not trusted, or whose phase
//     lies outside the kernels' range, is computed by the extended-precision formula itself.
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "Conversions.h"
#include "ExponentialSweep.h"
#include "Noise.h"
#include "NoiseBank.h"
#include "PulseGate.h"
#include "SampleFast.h"
#include "SampleKernels.h"
#include "SamplePhase.h"
#include "SampleSynthesis.h"

// The 4-lane kernels are always inlined, so no call passes an AVX vector.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quor {
namespace {

using kernels::fastAsin;
using kernels::fastSin;
using kernels::kFastArgumentLimit;
using kernels::roundToInteger;

std::atomic<uint64_t> fallbacks{0};
std::atomic<bool> baselineOnly{false};

// Big enough to amortise the per-block work, small enough to stay in the L1 cache. The
// kernels always run over a whole block so that their loops have a fixed trip count.
constexpr int32_t kBlock = 256;

// A product p = w * K (|K| <= kLargestFastScale, 24-bit full scale) is off by at most
// K * 2^-48 <= 2^-25 from the exact one; its integer rounding is safe while p stays this close
// to an integer.
constexpr double kLargestFastScale = 0x1p23;
constexpr double kRoundingSafe = 0.5 - 0x1p-20;

// The square wave needs only the sign of the sine; below this it is left to sinl (the
// kernel's error is below 2^-50 |s| + 2^-100 and hence far smaller).
constexpr double kSquareZeroZone = 0x1p-40;

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Not a character type, so stores of it do not make the compiler reload everything else.
enum class SlotKind : uint8_t {
  kHeld,      // CurrentSample is kept
  kComputed,  // a waveform sample
  kGatedOff,  // the silent part of a pulse in 16-bit output: the zero level
};

// Everything the fill reads once per buffer.
struct FillPlan {
  int32_t waveform = 0;
  SlotFormat format = SlotFormat::Sixteen;
  bool integer = true;  // samples are rounded to integers (all but float)
  bool loop = false;
  bool sweep = false;
  bool pulsed = false;
  bool positiveOffset = false;
  int32_t pulsePeriod = 1;
  float dutyFraction = 0.0f;
  // 32767 * AmplitudeFactor, times 256 at 24 bits: 39 bits, exact in double too. Float samples
  // are worked out on the 16-bit scale and divided by 32768 when stored.
  long double scale = 0.0L;
  double fastScale = 0.0;
  bool fastScaleUsable = false;
  double squareHigh = 0.0;  // the two values a square wave can take, rounded exactly
  double squareLow = 0.0;
  double triangleScale = 0.0;  // (2/pi) scale: the ideal triangle's slope in samples
  double triangleSlack = 0.0;  // A and B of the ideal triangle's trust test
  double triangleSlackPerU = 0.0;
  // Where a float32 step of the triangle is well below a sample the ideal triangle settles most
  // samples; at finer steps (24 bits near full scale, float always) it settles next to none.
  bool idealTriangleSettles = false;
  NoiseScale noiseScale;
};

FillPlan makePlan(const WorkingValues& v, const FillInputs& in) {
  FillPlan plan;
  plan.waveform = in.waveform;
  plan.format = slotFormatOf(in.bitsPerSample);
  plan.integer = plan.format != SlotFormat::Float;
  plan.loop = in.loop;
  plan.sweep = in.sweep;
  plan.pulsed = v.PulsesPerSecond != 0;
  plan.positiveOffset = v.PositiveOffsetOn;
  plan.pulsePeriod = pulsePeriod(v);
  plan.dutyFraction = v.DutyFraction;
  plan.scale = 32767.0L * v.AmplitudeFactor * (plan.format == SlotFormat::TwentyFour ? 256 : 1);
  plan.fastScale = static_cast<double>(plan.scale);
  plan.fastScaleUsable = std::fabs(plan.fastScale) <= kLargestFastScale;
  plan.squareHigh = plan.integer ? RoundHalfEven(1 * plan.scale) : static_cast<float>(plan.scale);
  plan.squareLow = plan.integer ? RoundHalfEven(-1 * plan.scale) : static_cast<float>(-plan.scale);
  plan.triangleScale = plan.fastScale * kTwoOverPi;
  const double floatStep = std::fabs(plan.fastScale) * 0x1p-24;
  plan.triangleSlack = floatStep * 1.02;
  // The computed ideal product's error grows with the scale: 2^-29 up to the 16-bit one.
  plan.triangleSlackPerU = floatStep + 0x1p-28 * std::max(1.0, std::fabs(plan.fastScale) * 0x1p-15);
  plan.idealTriangleSettles = plan.integer && std::fabs(plan.fastScale) <= 0x1p15;
  plan.noiseScale = noiseScaleOf(v.AmplitudeFactor);
  return plan;
}

// A float sample is kept as the float32 it is written as, already on the full scale of 1, so
// that a block of them goes out as it is; integer samples are kept in `rounded`.
struct Block {
  double phase[kBlock];
  double rounded[kBlock];   // integer samples: the sample as the double computation found it
  float single[kBlock];     // float samples: the same
  int64_t trusted[kBlock];  // all ones: the stored sample is exact; 0: compute it exactly
  SlotKind kind[kBlock];
  int32_t count = 0;  // the slots in use; the kernels run over the rest too, on phase 0
};

// The extended-precision value of one waveform sample at the plan's scale, before rounding.
long double exactValue(const FillPlan& plan, double phase) {
  switch (plan.waveform) {
    case static_cast<int32_t>(WaveformKind::Sine):
      return sinl(static_cast<long double>(phase)) * plan.scale;
    case static_cast<int32_t>(WaveformKind::Square):
      return sign(static_cast<double>(sinl(phase))) * plan.scale;
    case static_cast<int32_t>(WaveformKind::Triangular):
      return triangle(static_cast<float>(phase)) * plan.scale;
    default:
      return 0.0L;
  }
}

// The extended-precision formula of one waveform sample, in CurrentSample's terms.
int32_t exactSample(const FillPlan& plan, double phase) {
  fallbacks.fetch_add(1, std::memory_order_relaxed);
  const long double exact = exactValue(plan, phase);
  if (plan.waveform < 0 || plan.waveform > 2) return 0;
  if (plan.integer) return RoundHalfEven(exact);
  return floatSampleOf(exact);
}

// A dithered sample needs the exact value itself, whatever the double computation found.
int32_t ditheredSlot(const FillPlan& plan, double phase, uint64_t& state) {
  const long double sixteenBitScale = plan.format == SlotFormat::TwentyFour ? 256.0L : 1.0L;
  return ditheredSample(plan.format, exactValue(plan, phase) / sixteenBitScale, state);
}

// Counter, pulse gate, phase and sweep for `count` slots, exactly as the definition steps
// them; records per slot what is written and the phase of each computed sample. Instantiated
// per combination of the per-buffer switches to keep the loop free of their tests.
enum class SweepKind {
  kNone,
  kStep,     // SweepFactor 1: a sum, as in every linear sweep
  kFactor,   // SweepStep 0: a product, as in every logarithmic sweep
  kGeneral,  // both, which only hand-made values give
};

using kernels::Vec2;

// phase::extendedSum for two channels side by side in one vector. A lane that needs the
// extended-precision step (about one sum in 500) has both lanes taken one at a time.
inline Vec2 extendedSums(Vec2 a, Vec2 b) {
  const Vec2 s = a + b;
  const Vec2 bPart = s - a;
  const Vec2 error = (a - (s - bPart)) + (b - bPart);
  const __m128d exponent =
      _mm_castsi128_pd(_mm_set1_epi64x(static_cast<int64_t>(phase::detail::kExponentBits)));
  const __m128d binade = _mm_and_pd(s, exponent);
  // |s| equals its binade exactly where the mantissa bits are all zero.
  const __m128d single =
      _mm_and_pd(_mm_and_pd(_mm_cmplt_pd(kernels::absolute(error), binade * (0x1p-53 - 0x1p-63)),
                            _mm_cmpneq_pd(kernels::absolute(s), binade)),
                 _mm_cmpge_pd(binade, _mm_set1_pd(0x1p-900)));
  if (_mm_movemask_pd(single) == 3) [[likely]] {
    return s;
  }
  return Vec2{phase::extendedSum(a[0], b[0]), phase::extendedSum(a[1], b[1])};
}

inline Vec2 wrapped(const phase::Wrap& wrap, Vec2 phase) {
  if (_mm_movemask_pd(_mm_cmplt_pd(phase, _mm_set1_pd(wrap.firstAbove()))) == 3) [[likely]] {
    return phase;
  }
  return Vec2{wrap(phase[0]), wrap(phase[1])};
}

// Several channels that share the counter and the pulse gate but not their frequencies (the
// two tones of a binaural buffer) are stepped in one pass: the counter and gate are worked out
// once per slot, and two channels' sums share one vector. Each channel's values are bit for bit
// those of a pass of its own.
template <bool GatesToZero, SweepKind Sweep, bool Pulsed, int32_t Channels>
void stepSlots(WorkingValues* const* values, const FillPlan& plan, Block* const* blockOf,
               int32_t count) {
  const WorkingValues& v = *values[0];
  // Held apart from the caller's array, which the stores below might otherwise overwrite.
  Block* blocks[Channels];
  for (int32_t c = 0; c < Channels; ++c) blocks[c] = blockOf[c];
  double phase[Channels];
  double increment[Channels];
  double restartIncrement[Channels];
  long double sweepFactor[Channels];
  long double sweepStep[Channels];
  float factor[Channels];
  double stepAsDouble[Channels];
  for (int32_t c = 0; c < Channels; ++c) {
    const WorkingValues& channel = *values[c];
    phase[c] = channel.Phase;
    increment[c] = channel.PhaseIncrement;
    restartIncrement[c] = initialIncrement(channel);
    sweepFactor[c] = channel.SweepFactor;
    sweepStep[c] = channel.SweepStep;
    factor[c] = channel.SweepFactor;
    stepAsDouble[c] = channel.SweepStep;
  }
  int32_t counter = v.SampleCounter;
  const int32_t samplesPerPeriod = v.SamplesPerPeriod;
  const bool loop = plan.loop;
  const bool loopComputes = loop && samplesPerPeriod > 0;
  const phase::Wrap wrap;
  const int32_t period = plan.pulsePeriod;
  const float duty = plan.dutyFraction;
  // Two channels whose phases and increments step by sums go through the sums together.
  constexpr bool kPaired =
      Channels == 2 && (Sweep == SweepKind::kNone || Sweep == SweepKind::kStep);
  Vec2 pairPhase{phase[0], phase[Channels - 1]};
  Vec2 pairIncrement{increment[0], increment[Channels - 1]};
  const Vec2 pairStep{stepAsDouble[0], stepAsDouble[Channels - 1]};
  const Vec2 pairRestart{restartIncrement[0], restartIncrement[Channels - 1]};

  for (int32_t i = 0; i < count; ++i) {
    SlotKind kind = SlotKind::kHeld;
    if (counter < samplesPerPeriod || loopComputes) {
      const bool sounds = !Pulsed || pulseSounds(period, duty, counter);
      // The 8-bit fill skips the generator in the silent part of a pulse.
      if constexpr (kPaired) {
        if (GatesToZero || sounds) {
          pairPhase = wrapped(wrap, extendedSums(pairPhase, pairIncrement));
          if constexpr (Sweep == SweepKind::kStep) {
            pairIncrement = extendedSums(pairIncrement, pairStep);
          }
          kind = sounds ? SlotKind::kComputed : SlotKind::kGatedOff;
        }
      } else if (GatesToZero || sounds) {
        // Unrolled, so that each channel's values stay in registers.
#pragma GCC unroll 2
        for (int32_t c = 0; c < Channels; ++c) {
          phase[c] = phase::extendedSum(phase[c], increment[c]);
          if constexpr (Sweep == SweepKind::kStep) {
            increment[c] = phase::extendedSum(increment[c], stepAsDouble[c]);
          } else if constexpr (Sweep == SweepKind::kFactor) {
            increment[c] = phase::extendedProduct(increment[c], factor[c]);
          } else if constexpr (Sweep == SweepKind::kGeneral) {
            increment[c] = static_cast<double>(
                static_cast<long double>(increment[c]) * sweepFactor[c] + sweepStep[c]);
          }
          phase[c] = wrap(phase[c]);
        }
        kind = sounds ? SlotKind::kComputed : SlotKind::kGatedOff;
      }
    }
#pragma GCC unroll 2
    for (int32_t c = 0; c < Channels; ++c) {
      blocks[c]->kind[i] = kind;
      blocks[c]->phase[i] = kPaired ? pairPhase[c] : phase[c];
    }
    counter = nextCounter(counter);
    if (counter == samplesPerPeriod && loop) {
      counter = 0;
      pairIncrement = pairRestart;
#pragma GCC unroll 2
      for (int32_t c = 0; c < Channels; ++c) increment[c] = restartIncrement[c];
    }
  }
  if constexpr (kPaired) {
    for (int32_t c = 0; c < Channels; ++c) {
      phase[c] = pairPhase[c];
      increment[c] = pairIncrement[c];
    }
  }
  for (int32_t c = 0; c < Channels; ++c) {
    for (int32_t i = count; i < kBlock; ++i) blocks[c]->phase[i] = 0.0;
    blocks[c]->count = count;
    values[c]->Phase = phase[c];
    values[c]->PhaseIncrement = increment[c];
    values[c]->SampleCounter = counter;
  }
}

using StepFunction = void (*)(WorkingValues* const*, const FillPlan&, Block* const*, int32_t);

template <bool GatesToZero, SweepKind Sweep, int32_t Channels>
StepFunction stepFor(bool pulsed) {
  return pulsed ? stepSlots<GatesToZero, Sweep, true, Channels>
                : stepSlots<GatesToZero, Sweep, false, Channels>;
}

SweepKind sweepKindOf(const FillPlan& plan, const WorkingValues& v) {
  if (!plan.sweep) return SweepKind::kNone;
  if (v.SweepFactor == 1.0f) return SweepKind::kStep;
  if (v.SweepStep == 0.0f) return SweepKind::kFactor;
  return SweepKind::kGeneral;
}

template <bool GatesToZero, int32_t Channels>
StepFunction stepFor(const FillPlan& plan, SweepKind sweep) {
  switch (sweep) {
    case SweepKind::kNone:
      return stepFor<GatesToZero, SweepKind::kNone, Channels>(plan.pulsed);
    case SweepKind::kStep:
      return stepFor<GatesToZero, SweepKind::kStep, Channels>(plan.pulsed);
    case SweepKind::kFactor:
      return stepFor<GatesToZero, SweepKind::kFactor, Channels>(plan.pulsed);
    default:
      return stepFor<GatesToZero, SweepKind::kGeneral, Channels>(plan.pulsed);
  }
}

template <int32_t Channels>
StepFunction stepFor(const FillPlan& plan, SweepKind sweep) {
  return plan.format != SlotFormat::Eight ? stepFor<true, Channels>(plan, sweep)
                                          : stepFor<false, Channels>(plan, sweep);
}

using kernels::absolute;
using kernels::float32Of;
using kernels::float32RoundingSafe;

// The kernels below are written for a vector type V of doubles (Vec2 or Vec4) and compiled
// once per instruction set; Mask<V> holds one all-ones or all-zeros integer per lane.
template <class V>
using Mask = typename kernels::Lanes<V>::Condition;
template <class V>
constexpr int32_t kLanes = sizeof(V) / sizeof(double);

template <class V>
QUOR_KERNEL V load(const void* from) {
  V v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
template <class V>
QUOR_KERNEL void store(const V& v, void* to) {
  std::memcpy(to, &v, sizeof v);
}

// Float samples of values on the 16-bit scale, as they are written.
template <class V>
QUOR_KERNEL void storeFloatSamples(V sixteenBitScale, float* to) {
  store(__builtin_convertvector(sixteenBitScale * 0x1p-15, typename kernels::Lanes<V>::Narrow), to);
}

// Stores the rounding of a product p on the 16-bit scale: to an integer, or to float32 for
// float samples, divided by 32768 first (exact: a trusted |p| is far above float32's
// subnormals, and the rounding commutes with a power of two); `safe` says whether the exact
// product rounds alike.
// A double rounds to float32 at the 29 low bits of its mantissa, and the only boundary within a
// binade is their midpoint. A result trusted to 2^-40 of itself (and to 2^-70 absolutely, which
// above 2^-30 is the smaller) lies within 2^13 of its own last bits: 2^14 from the midpoint is
// safe. Cheaper than rounding both ends of the trust radius.
constexpr int64_t kFloatMidpoint = int64_t{1} << 28;
constexpr int64_t kFloatLowBits = (int64_t{1} << 29) - 1;
constexpr int64_t kFloatMidpointMargin = int64_t{1} << 14;
constexpr double kFloatSmallest = 0x1p-30;

// Whether every value within 2^-40 |r| + 2^-70 of r rounds to the same float32 as r.
template <class V>
QUOR_KERNEL Mask<V> float32RoundingClear(V r) {
  const auto distance = (kernels::bitsOf(r) & kFloatLowBits) - kFloatMidpoint;
  return ((distance > kFloatMidpointMargin) | (distance < -kFloatMidpointMargin)) &
         (absolute(r) > kFloatSmallest);
}

template <class V>
QUOR_KERNEL void storeProduct(const FillPlan& plan, V p, double* rounded, float* single,
                              Mask<V>& safe) {
  if (!plan.integer) {
    safe = float32RoundingClear(p);
    storeFloatSamples(p, single);
    return;
  }
  const V r = roundToInteger(p);
  safe = absolute(p - r) <= kRoundingSafe;
  store(r, rounded);
}

// Lanes whose phase the kernels can take; the others compute at phase 0 and are not trusted.
template <class V>
QUOR_KERNEL Mask<V> inFastRange(V x) {
  return absolute(x) <= kFastArgumentLimit;
}

template <class V>
QUOR_KERNEL void sineKernel(const FillPlan& plan, Block& b) {
  for (int32_t i = 0; i < kBlock; i += kLanes<V>) {
    const V x = load<V>(&b.phase[i]);
    const Mask<V> usable = inFastRange(x);
    const V p = fastSin(usable ? x : 0.0) * plan.fastScale;
    Mask<V> safe;
    storeProduct(plan, p, &b.rounded[i], &b.single[i], safe);
    store(usable & safe, &b.trusted[i]);
  }
}

template <class V>
QUOR_KERNEL void squareKernel(const FillPlan& plan, Block& b) {
  const V high = kernels::broadcast<V>(plan.squareHigh);
  const V low = kernels::broadcast<V>(plan.squareLow);
  for (int32_t i = 0; i < kBlock; i += kLanes<V>) {
    const V x = load<V>(&b.phase[i]);
    const Mask<V> usable = inFastRange(x);
    const V s = fastSin(usable ? x : 0.0);
    const V r = s < 0.0 ? low : high;
    if (plan.integer) {
      store(r, &b.rounded[i]);
    } else {
      storeFloatSamples(r, &b.single[i]);
    }
    store(usable & (absolute(s) > kSquareZeroZone), &b.trusted[i]);
  }
}

// The triangle's chain of roundings in double precision for n phases (n a multiple of the
// lanes): the sine of the float32 phase, rounded to float32; its arcsine times 2/pi, rounded to
// float32; the product with the scale, rounded to an integer. A result is trusted where none of
// the three can round differently in extended precision. Two passes, so that the out-of-order
// core overlaps more samples of each long dependency chain.
template <class V>
QUOR_KERNEL void triangleChain(const FillPlan& plan, const double* phase, double* rounded,
                               float* single, int64_t* trusted, int32_t n) {
  double sine[kBlock];
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    const V x = load<V>(&phase[i]);
    const Mask<V> usable = inFastRange(x);
    store(fastSin(float32Of(usable ? x : 0.0)), &sine[i]);
    store(usable, &trusted[i]);
  }
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    const V s = load<V>(&sine[i]);
    const V a = float32Of(s);
    const Mask<V> peak = absolute(a) == 1.0;
    const V t = fastAsin(peak ? 0.0 : a) * kTwoOverPi;
    const V tf = peak ? a : float32Of(t);
    // tf * scale has at most 24 + 39 bits: exact in extended precision, one rounding here.
    const V p = tf * plan.fastScale;
    Mask<V> productSafe;
    storeProduct(plan, p, &rounded[i], &single[i], productSafe);
    const Mask<V> safe = float32RoundingSafe(s) & (peak | float32RoundingSafe(t)) & productSafe;
    store(load<Mask<V>>(&trusted[i]) & safe, &trusted[i]);
  }
}

// The chain without the arcsine, for the finer widths. asin(sin theta) = theta for the reduced
// float32 phase theta, |theta| <= pi/2, so Taylor's expansion about sin theta gives the arcsine
// of a = float32(sin theta), with D = a - sin theta and c = cos theta:
//   asin(a) = theta + D / c + D^2 sin theta / (2 c^3) + R,  |R| <= |D|^3 (1 + 2 g^2) / (6 h^5)
// (g, h the sine and cosine between the two). The kernel takes t = (2/pi) asin(a) as
// (2/pi) theta + k, k = (2/pi) d / c, from the computed sine s, d = a - s (exact: a is s rounded
// to fewer bits) and a rough cosine, and trusts t's float32 only where the whole radius below
// rounds alike. Wherever the rough cosine is at least 2^-6:
//  - |D| <= 2^-24 |sin theta| (a float32 rounding): the second-order term is at most
//    |D / c| 2^-25 / c^2 <= 2^-13 |D / c|, and R less than 2^-24 of it;
//  - roughCosine is within 2^-12.5 of cos theta, relative, which moves D / c by as much;
//  - s, from shortSinTaylor, is within 2^-44.3 |s| of sin theta, which moves D / c by at most
//    2^-38.3 |theta|; theta carries 2^-52 |theta| + 2^-100 (reducedAngle);
//  - |D / c| <= 2^-18 |theta|, so |t| >= (2/pi) |theta| (1 - 2^-18), and the products and sums
//    round by a few 2^-53 |t|.
// In all, t is within |k| 2^-11.7 + |t| 2^-38.2 + 2^-94 of (2/pi) asin(a), and the radius
// several times that. s also lies within the radius float32RoundingClear allows for, so its
// rounding to a is trusted as in the chain. The rest (about a percent, next to the peaks, and
// phases within 2^-30 of a multiple of pi) take the chain with the arcsine.
constexpr double kCorrectedTriangleLeastCosine = 0x1p-6;

template <class V>
QUOR_KERNEL V correctedTriangleRadius(V k, V t) {
  return absolute(k) * 0x1p-10 + absolute(t) * 0x1p-36 + 0x1p-90;
}

// In five passes over the block: each sample's dependency chain is long, and cutting it into
// short ones lets the processor overlap many samples (the five take two thirds of the time one
// pass takes).
template <class V>
QUOR_KERNEL void correctedTriangle(const FillPlan& plan, const double* phase, double* rounded,
                                   float* single, int64_t* trusted, int32_t n) {
  double thetas[kBlock];
  double sines[kBlock];
  double quotients[kBlock];  // (2/pi) / c
  double floats[kBlock];     // t's float32
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    const V x = load<V>(&phase[i]);
    const Mask<V> usable = inFastRange(x);
    store(kernels::reducedAngle(float32Of(usable ? x : 0.0)), &thetas[i]);
    store(usable, &trusted[i]);
  }
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    store(kernels::shortSinTaylor(load<V>(&thetas[i])), &sines[i]);
  }
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    const V c = kernels::roughCosine(load<V>(&thetas[i]));
    store(kTwoOverPi / c, &quotients[i]);
    store(load<Mask<V>>(&trusted[i]) & (c >= kCorrectedTriangleLeastCosine), &trusted[i]);
  }
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    const V s = load<V>(&sines[i]);
    const V k = (float32Of(s) - s) * load<V>(&quotients[i]);
    const V t = load<V>(&thetas[i]) * kTwoOverPi + k;
    Mask<V> alike;
    store(kernels::float32Across(t, correctedTriangleRadius(k, t), alike), &floats[i]);
    store(load<Mask<V>>(&trusted[i]) & float32RoundingClear(s) & alike, &trusted[i]);
  }
  for (int32_t i = 0; i < n; i += kLanes<V>) {
    Mask<V> productSafe;
    storeProduct(plan, load<V>(&floats[i]) * plan.fastScale, &rounded[i], &single[i], productSafe);
    store(load<Mask<V>>(&trusted[i]) & productSafe, &trusted[i]);
  }
}

// The chain moves a sample only a little from the ideal triangle (2/pi) theta scale, theta the
// float32 phase reduced to [-pi/2, pi/2] (asin(sin theta) = theta):
//  - a = float32(sin theta) lies within 2^-24 of sin theta. Where cos theta >= 2^-8 this moves
//    the arcsine by at most 2^-24 / (0.99 cos theta), and cos theta >= (2/pi) u for
//    u = pi/2 - |theta| (Jordan's inequality): (2/pi) asin(a) moves by 2^-24 1.0102 / u;
//  - rounding (2/pi) asin(a), at most 1, to float32 moves it by at most 2^-24 more;
//  - the computed ideal product is within 2^-29 of the exact one (reduction, slope, product).
// The exact sample's product thus lies within scale 2^-24 (1 + 1.0102 / u) + 2^-29 of the ideal
// one, and the ideal one's rounding is the sample wherever its distance d to the nearest
// half-integer is larger: d u > A + B u, A = 1.02 scale 2^-24, B = scale 2^-24 + 2^-28.
// u >= 2^-7 keeps cos theta >= 2^-8 (and |a| < 1); nearer the peaks the chain decides.
constexpr double kIdealTriangleNearestPeak = 0x1p-7;

template <class V>
QUOR_KERNEL void idealTriangleKernel(const FillPlan& plan, Block& b) {
  for (int32_t i = 0; i < kBlock; i += kLanes<V>) {
    const V x = load<V>(&b.phase[i]);
    const Mask<V> usable = inFastRange(x);
    const V theta = kernels::reducedAngle(float32Of(usable ? x : 0.0));
    const V p = theta * plan.triangleScale;
    const V r = roundToInteger(p);
    const V d = 0.5 - absolute(p - r);
    const V u = kernels::detail::kHalfPiHigh - absolute(theta);
    store(r, &b.rounded[i]);
    store(usable & (u >= kIdealTriangleNearestPeak) &
              (d * u > plan.triangleSlack + plan.triangleSlackPerU * u),
          &b.trusted[i]);
  }
}

// Most samples are settled by the ideal triangle where its steps are coarse, by its correction
// at finer ones; the rest (a few in a hundred at full scale) are gathered and taken through the
// chain.
template <class V>
QUOR_KERNEL void triangleKernel(const FillPlan& plan, Block& b) {
  if (plan.idealTriangleSettles) {
    idealTriangleKernel<V>(plan, b);
  } else {
    correctedTriangle<V>(plan, b.phase, b.rounded, b.single, b.trusted, kBlock);
  }
  struct {
    int32_t slot[kBlock];
    double phase[kBlock];
    double rounded[kBlock];
    float single[kBlock];
    int64_t trusted[kBlock];
  } rest;
  // Held slots are gathered too when untrusted: rare, and harmless. The unused end of a
  // block is not: its phase 0 is never trusted, and a buffer whose size is no multiple of the
  // block (three-byte samples) would take a third of a block through the chain each time.
  int32_t count = 0;
  for (int32_t group = 0; group < b.count; group += 4) {
    const int64_t* t = &b.trusted[group];
    if ((t[0] & t[1] & t[2] & t[3]) != 0) continue;
    for (int32_t i = group; i < group + 4; ++i) {
      rest.slot[count] = i;
      rest.phase[count] = b.phase[i];
      count += b.trusted[i] == 0;
    }
  }
  if (count == 0) return;
  int32_t padded = count;
  for (; padded % kLanes<V> != 0; ++padded) rest.phase[padded] = 0.0;
  triangleChain<V>(plan, rest.phase, rest.rounded, rest.single, rest.trusted, padded);
  for (int32_t j = 0; j < count; ++j) {
    if (plan.integer) {
      b.rounded[rest.slot[j]] = rest.rounded[j];
    } else {
      b.single[rest.slot[j]] = rest.single[j];
    }
    b.trusted[rest.slot[j]] = rest.trusted[j];
  }
}

template <class V>
QUOR_KERNEL void evaluateWaveform(const FillPlan& plan, Block& b) {
  switch (plan.waveform) {
    case static_cast<int32_t>(WaveformKind::Sine):
      sineKernel<V>(plan, b);
      break;
    case static_cast<int32_t>(WaveformKind::Square):
      squareKernel<V>(plan, b);
      break;
    case static_cast<int32_t>(WaveformKind::Triangular):
      triangleKernel<V>(plan, b);
      break;
    default:
      for (int32_t i = 0; i < kBlock; ++i) {
        b.rounded[i] = 0.0;
        b.single[i] = 0.0f;
        b.trusted[i] = -1;
      }
      break;
  }
}

void evaluateWithSse2(const FillPlan& plan, Block& b) {
  evaluateWaveform<kernels::Vec2>(plan, b);
}

// The same arithmetic four lanes wide where the processor has AVX2 and FMA (nearly all since
// 2013); samples are identical, only faster. A fused multiply-add rounds once where a product
// and a sum round twice, which keeps every result inside the bounds the trust tests allow for;
// GCC fuses them here, after inlining, and clang, which decides by the source of each
// expression, leaves them apart.
#if defined(__clang__)
#define QUOR_FUSED_MULTIPLY_ADD
#else
#define QUOR_FUSED_MULTIPLY_ADD __attribute__((optimize("fp-contract=fast")))
#endif
[[gnu::target("avx2,fma")]] QUOR_FUSED_MULTIPLY_ADD void evaluateWithAvx2(const FillPlan& plan,
                                                                          Block& b) {
  evaluateWaveform<kernels::Vec4>(plan, b);
}

using EvaluateFunction = void (*)(const FillPlan&, Block&);

EvaluateFunction evaluatorFor(const FillPlan& plan) {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (!plan.fastScaleUsable) {
    return [](const FillPlan&, Block& b) {
      for (int64_t& t : b.trusted) t = 0;
    };
  }
  return avx2 && !baselineOnly.load(std::memory_order_relaxed) ? evaluateWithAvx2
                                                               : evaluateWithSse2;
}

inline void storeSixteenBit(int32_t sample, uint8_t* to) {
  const auto bits = static_cast<uint16_t>(static_cast<uint32_t>(sample));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &bits, sizeof bits);
  } else {
    to[0] = static_cast<uint8_t>(bits & 0xFF);
    to[1] = static_cast<uint8_t>(bits >> 8);
  }
}

// Four trusted samples as 32-bit integers. They are integers already: the truncating
// conversion changes nothing.
inline __m128i fourSamples(const double* rounded) {
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(rounded)),
                            _mm_cvttpd_epi32(_mm_loadu_pd(rounded + 2)));
}

// Four trusted 16-bit samples as 32-bit integers whose low 16 bits stand sign-extended, so
// that the saturating packs below keep exactly the low 16 bits that storeSixteenBit writes
// (which matters only for a hand-made level above full scale).
inline __m128i fourSixteenBitSamples(const double* rounded) {
  return _mm_srai_epi32(_mm_slli_epi32(fourSamples(rounded), 16), 16);
}

inline __m128i eightSixteenBitSamples(const double* rounded) {
  return _mm_packs_epi32(fourSixteenBitSamples(rounded), fourSixteenBitSamples(rounded + 4));
}

// `count` trusted samples as consecutive 16-bit slots, eight to a store.
void storeSixteenBitSlots(const double* rounded, int32_t count, uint8_t* out) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), eightSixteenBitSamples(rounded + i));
  }
  for (; i < count; ++i) storeSixteenBit(static_cast<int32_t>(rounded[i]), out + 2 * i);
}

// Four trusted samples' low three bytes each, packed into the first 12 bytes (the last four
// are zero): each 64-bit lane joins its two samples into six bytes, then the upper lane's six
// move down next to the lower's.
inline __m128i fourTwentyFourBitSamples(const double* rounded) {
  const __m128i samples = fourSamples(rounded);
  const __m128i pairs =
      _mm_or_si128(_mm_and_si128(samples, _mm_set1_epi64x(0xFFFFFF)),
                   _mm_and_si128(_mm_srli_epi64(samples, 8), _mm_set1_epi64x(0xFFFFFF000000)));
  return _mm_or_si128(_mm_move_epi64(pairs),
                      _mm_slli_si128(_mm_unpackhi_epi64(pairs, _mm_setzero_si128()), 6));
}

// `count` trusted samples as consecutive 3-byte slots, on a processor that stores the low byte
// first. Each store writes 16 bytes for 12, the next overwriting the rest; near the end, where a
// store would reach past the last slot, four bytes at a time, and the last sample its three.
void storeTwentyFourBitSlots(const double* rounded, int32_t count, uint8_t* out) {
  int32_t i = 0;
  for (; i + 6 <= count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i),
                     fourTwentyFourBitSamples(rounded + i));
  }
  for (; i + 1 < count; ++i) {
    const auto bits = static_cast<uint32_t>(static_cast<int32_t>(rounded[i]));
    std::memcpy(out + 3 * i, &bits, 4);
  }
  storeSlot(SlotFormat::TwentyFour, static_cast<int32_t>(rounded[count - 1]),
            out + 3 * (count - 1));
}

// Two channels' trusted samples as `count` frames of two 16-bit slots, eight frames at a time.
void storeSixteenBitFrames(const double* left, const double* right, int32_t count, uint8_t* out) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i l = eightSixteenBitSamples(left + i);
    const __m128i r = eightSixteenBitSamples(right + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_unpacklo_epi16(l, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_unpackhi_epi16(l, r));
  }
  for (; i < count; ++i) {
    storeSixteenBit(static_cast<int32_t>(left[i]), out + 4 * i);
    storeSixteenBit(static_cast<int32_t>(right[i]), out + 4 * i + 2);
  }
}

// A trusted result in CurrentSample's terms.
inline int32_t trustedSample(const FillPlan& plan, const Block& b, int32_t i) {
  if (plan.integer) return static_cast<int32_t>(b.rounded[i]);
  return std::bit_cast<int32_t>(b.single[i]);
}

// Whether each of the first `count` slots is a computed sample whose double result is exact.
bool allComputedAndTrusted(const Block& b, int32_t count) {
  int64_t trusted = -1;
  uint8_t otherKinds = 0;
  // A whole block's fixed trip count, and reductions of plain bits, let the compiler
  // vectorise the loop.
  const auto scan = [&](int32_t slots) {
    for (int32_t i = 0; i < slots; ++i) {
      trusted &= b.trusted[i];
      otherKinds |= static_cast<uint8_t>(b.kind[i]) ^ static_cast<uint8_t>(SlotKind::kComputed);
    }
  };
  count == kBlock ? scan(kBlock) : scan(count);
  return trusted != 0 && otherKinds == 0;
}

// Whether both blocks are the plain conversion that writeSlots vectorises, on a processor
// that stores the low byte first.
bool plainSixteenBitFrames(const FillPlan& plan, bool dither, const Block& left, const Block& right,
                           int32_t count) {
  return std::endian::native == std::endian::little && plan.format == SlotFormat::Sixteen &&
         !plan.positiveOffset && !dither && count > 0 && allComputedAndTrusted(left, count) &&
         allComputedAndTrusted(right, count);
}

// Final samples in slot order, written out; returns the sample held after the block.
// `stride` is the distance in bytes from one slot to the next: the slot's own width in a mono
// buffer, a whole frame in one channel of a two-channel buffer.
// `dither` is the dither's generator, or null without dither.
int32_t writeSlots(const FillPlan& plan, const Block& b, int32_t count, int32_t current,
                   uint8_t* out, int32_t stride, uint64_t* dither) {
  const SlotFormat format = plan.format;
  // Most blocks of a tone are a plain conversion.
  if (format != SlotFormat::Eight && !plan.positiveOffset && dither == nullptr && count > 0 &&
      allComputedAndTrusted(b, count)) {
    if (format == SlotFormat::Sixteen && stride == 2) {
      storeSixteenBitSlots(b.rounded, count, out);
    } else if (format == SlotFormat::Sixteen) {
      for (int32_t i = 0; i < count; ++i)
        storeSixteenBit(static_cast<int32_t>(b.rounded[i]), out + stride * i);
    } else if (format == SlotFormat::TwentyFour && std::endian::native == std::endian::little &&
               stride == 3) {
      storeTwentyFourBitSlots(b.rounded, count, out);
    } else if (format == SlotFormat::Float && std::endian::native == std::endian::little &&
               stride == 4) {
      // Already the bytes of the file.
      std::memcpy(out, b.single, sizeof(float) * static_cast<size_t>(count));
    } else if (format == SlotFormat::Float && std::endian::native == std::endian::little) {
      for (int32_t i = 0; i < count; ++i) std::memcpy(out + stride * i, &b.single[i], 4);
    } else {
      for (int32_t i = 0; i < count; ++i)
        storeSlot(format, trustedSample(plan, b, i), out + stride * i);
    }
    return trustedSample(plan, b, count - 1);
  }
  const bool positiveOffset = plan.positiveOffset;
  const int32_t silent = zeroLevel(format, positiveOffset);
  for (int32_t i = 0; i < count; ++i) {
    const SlotKind kind = b.kind[i];
    if (kind == SlotKind::kComputed) {
      const int32_t sample = dither != nullptr   ? ditheredSlot(plan, b.phase[i], *dither)
                             : b.trusted[i] != 0 ? trustedSample(plan, b, i)
                                                 : exactSample(plan, b.phase[i]);
      current = positiveOffset ? withPositiveOffset(format, sample) : sample;
    } else if (kind == SlotKind::kGatedOff) {
      current = silent;
    }
    if (format == SlotFormat::Sixteen) {
      storeSixteenBit(current, out + stride * i);
    } else {
      storeSlot(format, current, out + stride * i);
    }
  }
  return current;
}

// Noise steps on with the phase, on every slot that steps it; a silent slot drops its sample.
void noiseBlock(const FillPlan& plan, WorkingValues& v, Block& b, int32_t count) {
  for (int32_t i = 0; i < kBlock; ++i) b.trusted[i] = -1;
  int32_t drawn = 0;
  for (int32_t i = 0; i < count; ++i) drawn += b.kind[i] != SlotKind::kHeld;
  // Where every slot takes a sample, the usual case, the block's own order serves without a
  // gather and a scatter.
  const bool everySlot = drawn == count;
  double gatheredPhase[kBlock];
  int32_t slot[kBlock];
  if (!everySlot) {
    drawn = 0;
    for (int32_t i = 0; i < count; ++i) {
      gatheredPhase[drawn] = b.phase[i];
      slot[drawn] = i;
      drawn += b.kind[i] != SlotKind::kHeld;
    }
  }
  int32_t noise[kBlock];
  noiseSamples(plan.waveform, v.Noise, v.SampleRate, everySlot ? b.phase : gatheredPhase, drawn,
               noise);
  if (plan.integer) {
    double scaled[kBlock];
    noise::scaledNoise(plan.noiseScale, noise, drawn, plan.format == SlotFormat::TwentyFour,
                       everySlot ? b.rounded : scaled);
    if (!everySlot) {
      for (int32_t j = 0; j < drawn; ++j) b.rounded[slot[j]] = scaled[j];
    }
    return;
  }
  for (int32_t j = 0; j < drawn; ++j) {
    b.single[everySlot ? j : slot[j]] =
        static_cast<float>(noiseFloat(plan.noiseScale, noise[j]) * 0x1p-15);
  }
}

bool moreFollows(const WorkingValues& v, const FillInputs& in) {
  if (v.SamplesPerPeriod <= 0) return false;
  return !(v.SampleCounter >= v.SamplesPerPeriod && !in.loop);
}

}  // namespace

uint64_t exactFallbackCount() {
  return fallbacks.load(std::memory_order_relaxed);
}

void useBaselineKernelsOnly(bool on) {
  baselineOnly.store(on, std::memory_order_relaxed);
  noise::useBaselineNoiseOnly(on);
}

bool FillBuffer(WorkingValues& v, const FillInputs& in, uint8_t* buffer, int32_t size) {
  const int32_t bytesPerSlot = slotBytes(slotFormatOf(in.bitsPerSample));
  return FillChannel(v, in, buffer, size > 0 ? size / bytesPerSlot : 0, bytesPerSlot);
}

bool FillChannel(WorkingValues& v, const FillInputs& in, uint8_t* buffer, int32_t slots,
                 int32_t stride) {
  if (in.sweep && v.Synchronized.On) return FillSynchronizedSweep(v, in, buffer, slots, stride);
  const FillPlan plan = makePlan(v, in);
  const bool noise = isNoise(plan.waveform);
  const bool dither = in.dither && plan.integer && !noise;
  const EvaluateFunction evaluate = evaluatorFor(plan);
  const StepFunction step = stepFor<1>(plan, sweepKindOf(plan, v));
  WorkingValues* const values[1] = {&v};
  Block block;
  Block* const blocks[1] = {&block};
  for (int32_t first = 0; first < slots; first += kBlock) {
    const int32_t count = slots - first < kBlock ? slots - first : kBlock;
    step(values, plan, blocks, count);
    if (noise) {
      noiseBlock(plan, v, block, count);
    } else {
      evaluate(plan, block);
    }
    v.CurrentSample = writeSlots(plan, block, count, v.CurrentSample, buffer + first * stride,
                                 stride, dither ? &v.DitherState : nullptr);
  }
  return moreFollows(v, in);
}

bool FillChannelPair(WorkingValues& left, WorkingValues& right, const FillInputs& in,
                     uint8_t* buffer, int32_t frames) {
  const FillPlan plan = makePlan(left, in);
  const int32_t width = slotBytes(plan.format);
  const int32_t stride = 2 * width;
  const SweepKind sweep = sweepKindOf(plan, left);
  if (sweep != sweepKindOf(plan, right) || (in.sweep && left.Synchronized.On)) {
    // Only hand-made values sweep the two tones differently: one channel after the other.
    FillChannel(right, in, buffer + width, frames, stride);
    return FillChannel(left, in, buffer, frames, stride);
  }
  // Each channel draws its dither from a generator of its own.
  const bool noise = isNoise(plan.waveform);
  const bool dither = in.dither && plan.integer && !noise;
  const EvaluateFunction evaluate = evaluatorFor(plan);
  const StepFunction step = stepFor<2>(plan, sweep);
  WorkingValues* const values[2] = {&left, &right};
  Block leftBlock;
  Block rightBlock;
  Block* const blocks[2] = {&leftBlock, &rightBlock};
  for (int32_t first = 0; first < frames; first += kBlock) {
    const int32_t count = frames - first < kBlock ? frames - first : kBlock;
    uint8_t* out = buffer + first * stride;
    step(values, plan, blocks, count);
    if (noise) {
      noiseBlock(plan, left, leftBlock, count);
      noiseBlock(plan, right, rightBlock, count);
    } else {
      evaluate(plan, leftBlock);
      evaluate(plan, rightBlock);
    }
    if (plainSixteenBitFrames(plan, dither, leftBlock, rightBlock, count)) {
      storeSixteenBitFrames(leftBlock.rounded, rightBlock.rounded, count, out);
      left.CurrentSample = static_cast<int32_t>(leftBlock.rounded[count - 1]);
      right.CurrentSample = static_cast<int32_t>(rightBlock.rounded[count - 1]);
      continue;
    }
    left.CurrentSample = writeSlots(plan, leftBlock, count, left.CurrentSample, out, stride,
                                    dither ? &left.DitherState : nullptr);
    right.CurrentSample = writeSlots(plan, rightBlock, count, right.CurrentSample, out + width,
                                     stride, dither ? &right.DitherState : nullptr);
  }
  return moreFollows(left, in);
}

}  // namespace quor
