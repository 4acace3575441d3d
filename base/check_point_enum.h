#pragma once
// Bit flags of the course's checkpoints. Pieces collect the bits of the gimmicks they pass; the
// camera accepts checkpoints in rising numeric order.

#include <cstdint>

enum class CheckPointEnum : int32_t {
  None = 0,
  Point01 = 1,
  Point02 = 2,
  Point03 = 4,
  Point04 = 8,
  Point05 = 16,
  Point06 = 32,
  Point07 = 64,
  Point08 = 128,
  Point09 = 256,
  Point10 = 512,
};

constexpr CheckPointEnum operator|(CheckPointEnum a, CheckPointEnum b) {
  return static_cast<CheckPointEnum>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr CheckPointEnum operator&(CheckPointEnum a, CheckPointEnum b) {
  return static_cast<CheckPointEnum>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when the two share a bit.
constexpr bool HasAnyBit(CheckPointEnum bits, CheckPointEnum flag) { return (bits & flag) != CheckPointEnum::None; }
