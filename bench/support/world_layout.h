#pragma once
// --layout of the frame benchmark: how a world's lists lie in memory. Box2D walks its body list
// and its contact list every step, and from each contact reaches two fixtures, their shapes, their
// proxies and their bodies; a walk whose next element sits just after the last runs from the
// cache, one that jumps about the heap waits on memory.

#include <box2d/box2d.h>

namespace bench {

// Prints under `label` what `world` holds by kind and, for each of its lists, the elements, how
// many follow the one before within 256 bytes (either way), and the 4 KB pages they cover.
void PrintLayout(const char* label, const b2World& world);

}  // namespace bench
