#pragma once
// The bonus tiers of the squirt-out, lowest first.

#include <cstdint>

enum class RateEnum : int32_t {
  NONE = 0,
  X20 = 1,
  X40 = 2,
  X60 = 3,
  X100 = 4,
};
