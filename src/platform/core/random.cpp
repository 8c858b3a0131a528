/*
 * Generates PCG32 numbers by scrambling the old 64-bit state into 32 output bits. The static
 * functions draw from one shared generator, so each draw advances the sequence for their other
 * callers; separate instances keep their own state.
 */
#include "platform/core/random.h"

namespace dw {
namespace {
Random& Shared() {
  static Random r;
  return r;
}
}  // namespace

void Random::Reseed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::NextInt(int n) {
  if (n <= 0) return 0;
  // Rejection sampling keeps every value equally likely.
  auto bound = static_cast<uint32_t>(n);
  // This equals 2^32 mod n. For n = 10 it is 6: draws 0 to 5 are rejected, and the remaining
  // 4294967290 divide evenly by 10.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = NextU32();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

float Random::NextFloat(float lo, float hi) {
  float u = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
  return lo + (hi - lo) * u;
}

void Random::Seed(uint64_t seed) { Shared().Reseed(seed); }
int Random::Range(int n) { return Shared().NextInt(n); }
int Random::Range(int lo, int hi) { return hi <= lo ? lo : lo + Shared().NextInt(hi - lo); }
float Random::Range(float lo, float hi) { return Shared().NextFloat(lo, hi); }
// The largest result is 16777215 / 16777216, which stays below 1.
float Random::Value() { return static_cast<float>(Shared().NextU32() >> 8) * (1.0f / 16777216.0f); }

}  // namespace dw
