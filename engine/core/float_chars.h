#pragma once
// Floats to text and back, in the standard library's charconv forms: written as printf's
// "%.<digits>g" would in the "C" locale, read in from_chars' general form (an optional '-',
// digits with an optional '.', an optional exponent; or inf, infinity, nan, nan(...); the whole
// text, nothing around it). The browser build's standard library has no floating-point
// to_chars/from_chars: there these run a portable form that gives the same bytes, and tests
// hold the two forms to each other.

#include <string>
#include <string_view>

namespace engine {

enum class FloatReadResult { Ok, NotAFloat, OutOfRange };

std::string FloatToText(float value, int significantDigits);
// Out of range: the text's value rounds to infinity, or to zero though it has a non-zero digit.
FloatReadResult ReadFloat(std::string_view text, float& value);

// The portable forms, whatever the standard library has; for the tests that compare them.
namespace portable {
std::string FloatToText(float value, int significantDigits);
FloatReadResult ReadFloat(std::string_view text, float& value);
}  // namespace portable

}  // namespace engine
