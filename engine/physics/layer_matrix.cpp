/*
 * Keeps one row of collision bits per layer and translates rows into Box2D masks on demand.
 * Category hands out bits in order of first use and never takes one back, while Mask caches its
 * result until a rule or a category changes.
 */
#include "engine/physics/layer_matrix.h"

#include <stdexcept>
#include <string>

namespace engine {

LayerMatrix::LayerMatrix() {
  CollideAll();
  slot_.fill(-1);
}

int LayerMatrix::Index(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::out_of_range("physics layer " + std::to_string(layer) + " is outside 0..31");
  }
  return layer;
}

void LayerMatrix::Set(int a, int b, bool collide) {
  // Both layers are checked before anything is written, so a bad one throws with the matrix
  // unchanged.
  int ia = Index(a);
  int ib = Index(b);
  masksKnown_ = 0;
  if (collide) {
    collides_[ia] |= 1u << ib;
    collides_[ib] |= 1u << ia;
  } else {
    collides_[ia] &= ~(1u << ib);
    collides_[ib] &= ~(1u << ia);
  }
}

bool LayerMatrix::Get(int a, int b) const { return (collides_[Index(a)] >> Index(b) & 1u) != 0; }

uint16_t LayerMatrix::Category(int layer, bool* assigned) {
  int i = Index(layer);
  if (assigned != nullptr) *assigned = false;
  if (slot_[i] < 0) {
    if (used_ == kCategoryCount) return 0;
    slot_[i] = static_cast<int8_t>(used_++);
    masksKnown_ = 0;  // every layer that collides with this one now has its bit in its mask
    if (assigned != nullptr) *assigned = true;
  }
  return static_cast<uint16_t>(1u << slot_[i]);
}

uint16_t LayerMatrix::Mask(int layer) const {
  const int i = Index(layer);
  if ((masksKnown_ >> i & 1u) != 0) return masks_[i];
  uint32_t row = collides_[i];
  uint16_t mask = 0;
  for (int other = 0; other < kLayerCount; ++other) {
    // Row bits are numbered by layer, mask bits by slot: if layer 20 holds slot 2, bit 20 of the
    // row becomes bit 2 of the mask, value 4.
    if (slot_[other] >= 0 && (row >> other & 1u) != 0) mask |= static_cast<uint16_t>(1u << slot_[other]);
  }
  masks_[i] = mask;
  masksKnown_ |= 1u << i;
  return mask;
}

}  // namespace engine
