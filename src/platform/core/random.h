#pragma once
// A seedable random source (PCG32) that gives the same numbers on every machine for a seed.

#include <cstdint>

namespace dw {

class Random {
 public:
  /// Restarts the shared source at `seed`.
  static void Seed(uint64_t seed);
  /// Uniform integer in [0, n); 0 when n <= 0.
  static int Range(int n);
  /// Uniform integer in [lo, hi) (hi exclusive); lo when hi <= lo.
  static int Range(int lo, int hi);
  /// Uniform float in [lo, hi].
  static float Range(float lo, float hi);
  /// Uniform float in [0, 1).
  static float Value();

  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Reseed(seed); }
  void Reseed(uint64_t seed);
  uint32_t NextU32();
  int NextInt(int n);
  float NextFloat(float lo, float hi);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace dw
