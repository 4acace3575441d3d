/*
 * Registers the marker component, which has no fields to set.
 */
#include "course/result_rate_box_view.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_COMPONENT(ResultRateBoxView) {}
