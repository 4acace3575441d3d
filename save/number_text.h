#pragma once
// The one text form of numbers in saved progress, the same on every device whatever its language:
// ints in plain decimal digits with a leading '-' when negative; floats in general form with at
// most 7 significant digits and '.' as the decimal separator (exponent form for very large or very
// small magnitudes). Parsing accepts exactly these forms.

#include <string>
#include <string_view>

std::string IntText(int value);
std::string FloatText(float value);

// FormatError when `text` is not an int; OverflowError when it lies outside the int range.
int ParseInt(std::string_view text);
// FormatError when `text` is not a float.
float ParseFloat(std::string_view text);
