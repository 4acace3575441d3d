#pragma once
// A check in a fuzz target: a broken expectation aborts, which the fuzzer reports as a crash with
// the input that caused it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

#include <cmath>

// A float read back from its text of 7 significant digits: within what 7 digits can hold of it
// (7 digits do not always name the same float again, so the texts themselves may differ).
inline bool CloseAfterSevenDigits(float original, float back) {
  if (std::isnan(original) || std::isinf(original)) return std::isnan(original) ? std::isnan(back) : back == original;
  return std::fabs(back - original) <= 1e-6f * std::fabs(original) + 1.5e-45f;
}
