#pragma once
// The HUD's handle, called by the stage cycle once per stage and by the in-game flow.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/in_game_ui_view.h"

class InGameUIController : public engine::Component {
 public:
  engine::Ref<InGameUIView> inGameUIView;

  // Hands the stage's targets to the view; after the clone, before the stage is initialised.
  void Initialize();
};
