#pragma once
// The autoplayer's few random choices (which joint, a little timing jitter), from a seed: the
// same seed gives the same choices on every platform and library (SplitMix64, not <random>'s
// distributions, whose results differ between standard libraries).

#include <cstdint>

class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to count - 1; 0 when count is 0.
  int Below(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(count)); }

 private:
  uint64_t state_;
};
