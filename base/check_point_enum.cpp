/*
 * Registers the checkpoint names as flags, not as a plain enum, because the values are single bits
 * that can be combined; a new enumerator needs its own pair here.
 */
#include "base/check_point_enum.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_FLAGS(CheckPointEnum, {"None", CheckPointEnum::None}, {"Point01", CheckPointEnum::Point01},
                      {"Point02", CheckPointEnum::Point02}, {"Point03", CheckPointEnum::Point03},
                      {"Point04", CheckPointEnum::Point04}, {"Point05", CheckPointEnum::Point05},
                      {"Point06", CheckPointEnum::Point06}, {"Point07", CheckPointEnum::Point07},
                      {"Point08", CheckPointEnum::Point08}, {"Point09", CheckPointEnum::Point09},
                      {"Point10", CheckPointEnum::Point10});
