// Fuzz target: the number texts of saved progress (save/number_text) and the float reader under
// them (engine/core/float_chars), in both its forms. Each text either parses or is refused; the
// standard library's form and the portable one (the browser build's) agree on every text; what
// parses writes back to a text that reads as the same number, to the 7 digits saved progress
// keeps.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/float_chars.h"
#include "save/number_text.h"
#include "save/prefs_errors.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  try {
    const int value = ParseInt(text);
    FUZZ_CHECK(ParseInt(IntText(value)) == value);
  } catch (const SavedValueError&) {
  }

  float standard = 0.0f;
  float portable = 0.0f;
  const engine::FloatReadResult a = engine::ReadFloat(text, standard);
  const engine::FloatReadResult b = engine::portable::ReadFloat(text, portable);
  FUZZ_CHECK(a == b);
  if (a == engine::FloatReadResult::Ok) {
    FUZZ_CHECK(SameFloat(standard, portable));
    for (int digits : {1, 7, 9}) {
      const std::string written = engine::FloatToText(standard, digits);
      FUZZ_CHECK(written == engine::portable::FloatToText(standard, digits));
      float back = 0.0f;
      FUZZ_CHECK(engine::ReadFloat(written, back) == engine::FloatReadResult::Ok);
      if (digits == 9) FUZZ_CHECK(SameFloat(back, standard));  // 9 digits give every float back
    }
  }
  try {
    const float value = ParseFloat(text);
    FUZZ_CHECK(CloseAfterSevenDigits(value, ParseFloat(FloatText(value))));
  } catch (const SavedValueError&) {
  }
  return 0;
}
