#pragma once
// Where the demo scene puts things, shared with the screenshot test that checks the picture.

#include "engine/core/math.h"

namespace demo_layout {

// The camera: looking along +z at the x/y plane, 2 x kCameraSize units tall.
inline constexpr float kCameraSize = 8.0f;
inline const engine::Vec3 kCameraPosition{0.0f, 0.0f, -10.0f};
inline const engine::Color kBackground{0.09f, 0.11f, 0.18f, 1.0f};

// An unlit box whose colour reaches the screen unchanged.
inline const engine::Vec3 kMarkerPosition{-2.5f, -2.4f, 0.0f};
inline const engine::Vec3 kMarkerSize{1.2f, 1.2f, 1.0f};
inline const engine::Color kMarkerColor{0.9f, 0.2f, 0.25f, 1.0f};

// The title label, top centre of the 1080 x 1920 canvas.
inline constexpr const char* kTitle = "TUMBIX";
inline constexpr float kTitleFontSize = 150.0f;
inline const engine::Vec2 kTitleAnchor{0.5f, 1.0f};
inline const engine::Vec2 kTitlePosition{0.0f, -80.0f};  // its top edge below the canvas top
inline const engine::Vec2 kTitleSize{1000.0f, 220.0f};
inline const engine::Color kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace demo_layout
