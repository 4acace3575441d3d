#pragma once
// On the root of every stage template: the stage cycle calls it to initialise the stage right
// after the clone and to start play, which drops the starting pieces.

#include "course/generater_view.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "game/gimmick_initialize_controller.h"

class StageManager : public engine::Component {
 public:
  engine::Ref<GimmickInitializeController> gimmickInitController;
  engine::Ref<GeneraterView> generaterView;

  // Gimmicks, then the four stage counters, then the piece pool.
  void Initialize();
  // Sets the stage's targets and waits for the generator to drop the starting pieces.
  engine::Task<void> StartInGame();
};
