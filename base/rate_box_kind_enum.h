#pragma once
// What a rate box does to the pieces that pass it: Up multiplies them, Minus swallows them.

#include <cstdint>

enum class RateBoxKindEnum : int32_t {
  None = 0,
  Up = 1,
  Minus = 2,
};
