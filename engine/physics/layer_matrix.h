#pragma once
// Which of the 32 object layers collide with which, and how that maps onto Box2D's 16 category
// bits: a layer gets a category bit the first time a collider on it enters the simulation, so a
// scene may use any 16 of the 32 layers.

#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kCategoryCount = 16;

  LayerMatrix();

  // Symmetric: a against b is b against a. Layers outside 0..31 are an std::out_of_range.
  void Set(int a, int b, bool collide);
  bool Get(int a, int b) const;
  void CollideAll() {
    collides_.fill(0xFFFFFFFFu);
    masksKnown_ = 0;
  }

  // The category bit of `layer`, assigned now if it has none; 0 when all 16 are taken (the
  // collider then collides with nothing). `assigned` tells whether this call assigned it.
  uint16_t Category(int layer, bool* assigned = nullptr);
  // The categories that `layer` collides with, among the layers that have one. Kept once worked
  // out: every collider entering the simulation asks for its layer's.
  uint16_t Mask(int layer) const;
  bool HasCategory(int layer) const { return slot_[Index(layer)] >= 0; }

 private:
  static int Index(int layer);

  std::array<uint32_t, kLayerCount> collides_;  // bit b of row a: a collides with b
  std::array<int8_t, kLayerCount> slot_;        // category index, -1 while unused
  int used_ = 0;
  mutable std::array<uint16_t, kLayerCount> masks_{};
  mutable uint32_t masksKnown_ = 0;  // bit l: masks_[l] holds layer l's mask
};

}  // namespace engine
