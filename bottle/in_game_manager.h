#pragma once
// Runs the in-game phase of one stage, from the first tap to the clear or fail screen: keeps the
// stage's piece counters (held by ScoreManager) and the HUD up to date as pieces are created and
// lost, and decides between fail and clear once the bottle stops taking pieces. Lives on the
// stage clone, so every play starts from fresh state.

#include "base/scene_singleton.h"

class InGameManager : public SceneSingleton<InGameManager> {
 public:
  // The first tap of a stage: the start screen gives way to the game, the HUD counters show.
  void GameStart();

  // A normal piece was created (by the generator or a multiplication).
  void IncreaseTumbix();
  // A normal piece was lost; the count never goes below 0.
  void DecreaseTumbix();
  // A ruby entered the bottle.
  void IncreaseRuby();
  // A ruby was lost; the count never goes below 0.
  void DecreaseRuby();
};
