#pragma once
// Every button of the screens handles one click at a time and ends its handling with this wait
// of game time; clicks that come meanwhile are dropped.

inline constexpr int kButtonHandlingMilSec = 2000;
