#pragma once
// Marks a rate box of the result area; it has no behaviour.

#include "engine/core/component.h"

class ResultRateBoxView : public engine::Component {};
