// Prints how this build writes and reads the floats of saved progress, for a wide sweep of
// values and a table of texts. The desktop build and the browser build (run under node) must print
// the same bytes: the browser's standard library lacks floating-point to_chars/from_chars, so
// there the portable forms do the work, and a difference would make saves unreadable across
// the two. tests/web compares the two outputs.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/float_chars.h"

namespace {

uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float FromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void Read(const std::string& text) {
  float value = 0.0f;
  const engine::FloatReadResult result = engine::ReadFloat(text, value);
  std::printf("read %s -> %d %08" PRIx32 "\n", text.c_str(), static_cast<int>(result),
              result == engine::FloatReadResult::Ok ? Bits(value) : 0u);
}

}  // namespace

int main() {
  // Every 65,537th bit pattern: all exponents, both signs, denormals, infinities and NaNs.
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65537) {
    const float value = FromBits(static_cast<uint32_t>(bits));
    for (int digits : {7, 9}) {
      const std::string text = engine::FloatToText(value, digits);
      std::printf("write %08" PRIx32 " %d -> %s\n", static_cast<uint32_t>(bits), digits, text.c_str());
      if (digits == 9) Read(text);
    }
  }
  for (const char* text : {"0", "-0", "1.5", "-.5", "1.", "00012", "1E5", "1e-05", "1.234568e+07", "3.4028235e38",
                           "3.4028236e38", "1e39", "-1e39", "7e-46", "1e-50", "1e-40", "1.401298e-45",
                           "0.1000000000000000055511151231257827", "0.00000000e999", "inf", "-Infinity", "nan",
                           "nan(12_ab)", "", "-", ".", "+1", " 1", "1 ", "1,5", "1e", "1e+", "1.5f", "0x1p3", "1..5",
                           "--1", "infinit", "nan(", "nan(a b)", "abc", "16777217", "0.30000001", "9999999.5"}) {
    Read(text);
  }
  return 0;
}
