#pragma once
// The clear screen's own scene object: showing the screen switches this object on. Its labels,
// key marks and buttons come with the clear screen's sequence.

#include "engine/core/component.h"

class ClearUIView : public engine::Component {};
