#pragma once
// The stage's piece generator at the top of the course: drops the starting batch one piece at a
// time, pausing after each, cycling through five drop positions around itself.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/task/task.h"

class GeneraterView : public engine::Component {
 public:
  int durationMilSec = 500;  // pause after each dropped piece, game time
  // Subtracted from the generator's position; fixed (the third and fifth drop points coincide).
  const std::array<engine::Vec3, 5> dropVectors = {engine::Vec3(0, 1, 0), engine::Vec3(1, 1, 0), engine::Vec3(-1, 1, 0),
                                                   engine::Vec3(1, 0, 0), engine::Vec3(-1, 1, 0)};

  // Drops the stage's startTumbixNum pieces; completes after the last one's pause.
  engine::Task<void> GenerateBall();
};
