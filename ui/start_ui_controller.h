#pragma once
// The start screen's handle: shows or hides its view.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/start_ui_view.h"

class StartUIController : public engine::Component {
 public:
  engine::Ref<StartUIView> startView;

  void SetActiveStartUIView(bool active);
};
