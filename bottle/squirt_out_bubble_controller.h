#pragma once
// Marks the squirt bubble object of the bottle; it carries nothing.

#include "engine/core/component.h"

class SquirtOUtBubbleController : public engine::Component {};
