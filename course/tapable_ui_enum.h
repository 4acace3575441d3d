#pragma once
// What the UI hit test found under a screen point: buttons (tagged "UITapable") handle their own
// taps, other elements (full-screen panels) let the tap through to the game.

enum class TapableUIEnum {
  None = 0,              // no UI element under the point
  ButtonOnly = 1,        // only elements tagged "UITapable"
  OtherUIOnly = 2,       // only elements not tagged "UITapable"
  ButtonAndOtherUI = 3,  // both kinds
};
