/*
 * Converts floats to text and back by one of two routes chosen at compile time: the standard
 * library's to_chars and from_chars, or a portable pair built on snprintf and strtof. The C
 * functions follow the current locale, so the portable route maps its decimal point to '.' after
 * writing and back before reading. Its reader checks the text's form first, because strtof alone
 * would also take leading spaces, a '+' or hexadecimal. On either route a failed read leaves the
 * caller's value untouched.
 */
#include "engine/core/float_chars.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

// libstdc++ announces complete charconv (floats included) with this macro; libc++ 13 does not.
#if defined(__cpp_lib_to_chars)
#define TUMBIX_FLOAT_CHARCONV 1
#else
#define TUMBIX_FLOAT_CHARCONV 0
#endif

namespace engine {
namespace portable {
namespace {

char LocaleDecimalPoint() {
  const char* point = std::localeconv()->decimal_point;
  return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

// `word` must be in lower case, since only `text` is lowered.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters: tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// inf, infinity, nan or nan(letters, digits, underscores), any case.
bool ReadSpecial(std::string_view text, bool negative, float& value) {
  if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity")) {
    value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return true;
  }
  if (text.size() >= 3 && EqualsIgnoringCase(text.substr(0, 3), "nan")) {
    std::string_view rest = text.substr(3);
    if (!rest.empty()) {
      if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return false;
      for (char c : rest.substr(1, rest.size() - 2)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
      }
    }
    // The sign is kept even on a NaN, so "-nan" sets the sign bit.
    value = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
    return true;
  }
  return false;
}

// Digits with at most one '.', at least one digit, then an optional complete exponent.
// Sets `nonZero` when a mantissa digit is not '0'.
bool IsDecimalForm(std::string_view text, bool& nonZero) {
  size_t i = 0;
  int digits = 0;
  bool point = false;
  nonZero = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      // Exponent digits never count here: "0e5" is a true zero, while "1e-60" has a non-zero digit
      // and must not pass as zero.
      nonZero = nonZero || c != '0';
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Accepts "5." and ".5", but not "." or an empty text.
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // "1e" and "1e+" end here; strtof would read the 1 and ignore the rest.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

std::string FloatToText(float value, int significantDigits) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, static_cast<double>(value));
  std::string text(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  const char point = LocaleDecimalPoint();
  if (point != '.') {
    for (char& c : text) {
      if (c == point) c = '.';
    }
  }
  return text;
}

FloatReadResult ReadFloat(std::string_view text, float& value) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view body = negative ? text.substr(1) : text;
  // Must come before the range test below, which would report a written "inf" as out of range.
  if (ReadSpecial(body, negative, value)) return FloatReadResult::Ok;
  bool nonZero = false;
  if (!IsDecimalForm(body, nonZero)) return FloatReadResult::NotAFloat;
  // strtof reads the locale's decimal point; the text has been checked, so only '.' needs mapping.
  std::string copy(text);
  // The copy also supplies the terminating zero that strtof needs and a string_view need not have.
  const char point = LocaleDecimalPoint();
  for (char& c : copy) {
    if (c == '.') c = point;
  }
  const float read = std::strtof(copy.c_str(), nullptr);
  // "1e39" overflows to infinity and "1e-60" underflows to zero, so both are out of range; "0.00"
  // is a plain zero and passes.
  if (std::isinf(read) || (read == 0.0f && nonZero)) return FloatReadResult::OutOfRange;
  value = read;
  return FloatReadResult::Ok;
}

}  // namespace portable

std::string FloatToText(float value, int significantDigits) {
#if TUMBIX_FLOAT_CHARCONV
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
  // to_chars writes no terminating zero; result.ptr marks the end of the text.
  return std::string(buffer, result.ptr);
#else
  return portable::FloatToText(value, significantDigits);
#endif
}

FloatReadResult ReadFloat(std::string_view text, float& value) {
#if TUMBIX_FLOAT_CHARCONV
  const char* end = text.data() + text.size();
  float read = 0.0f;
  const auto result = std::from_chars(text.data(), end, read, std::chars_format::general);
  // A number followed by anything is no float, however large the number.
  if (text.empty() || result.ptr != end) return FloatReadResult::NotAFloat;
  // from_chars moves ptr past the number even when it is out of range, so "1e39" gets this far but
  // "1e39x" does not.
  if (result.ec == std::errc::result_out_of_range) return FloatReadResult::OutOfRange;
  if (result.ec != std::errc()) return FloatReadResult::NotAFloat;
  value = read;
  return FloatReadResult::Ok;
#else
  return portable::ReadFloat(text, value);
#endif
}

}  // namespace engine
