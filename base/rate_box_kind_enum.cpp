/*
 * Registers the rate box kinds under their names for the asset registry.
 */
#include "base/rate_box_kind_enum.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_ENUM(RateBoxKindEnum, {"None", RateBoxKindEnum::None}, {"Up", RateBoxKindEnum::Up},
                     {"Minus", RateBoxKindEnum::Minus});
