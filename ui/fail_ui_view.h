#pragma once
// The fail screen's root object: showing the screen switches this object on. Its labels and
// buttons come with the fail screen.

#include "engine/core/component.h"

class FailUIView : public engine::Component {};
