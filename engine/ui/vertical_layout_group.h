#pragma once
// Stacks the active children of its element from the top down, in sibling order, each below the
// one before plus `spacing`, the first `paddingTop` below the top. It drives the children's
// vertical placement (their own local y is not used); their width and x follow their own
// RectTransforms. A list fills its content this way: rows are added with any position.

#include "engine/ui/ui_element_index.h"

namespace engine {

class VerticalLayoutGroup : public UIPart {
 public:
  float spacing = 0.0f;
  float paddingTop = 0.0f;
};

}  // namespace engine
