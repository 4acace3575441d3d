/*
 * Converts numbers to and from their saved text, reporting text that does not parse as one of the
 * saved-value errors.
 */
#include "save/number_text.h"

#include <charconv>
#include <system_error>

#include "engine/core/float_chars.h"
#include "save/prefs_errors.h"

namespace {

// Seven digits do not tell all floats apart: 16777216 is read back as 16777220.
constexpr int kFloatDigits = 7;

}  // namespace

std::string IntText(int value) {
  // The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room.
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FloatText(float value) { return engine::FloatToText(value, kFloatDigits); }

int ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  // Digits followed by anything are no int, however many digits there are.
  if (text.empty() || result.ptr != end) throw FormatError("saved value is not an int");
  // from_chars consumes all digits even when they overflow, so "99999999999" gets here.
  if (result.ec == std::errc::result_out_of_range) throw OverflowError("saved int is out of range");
  if (result.ec != std::errc()) throw FormatError("saved value is not an int");
  return value;
}

float ParseFloat(std::string_view text) {
  float value = 0.0f;
  if (engine::ReadFloat(text, value) != engine::FloatReadResult::Ok) throw FormatError("saved value is not a float");
  return value;
}
