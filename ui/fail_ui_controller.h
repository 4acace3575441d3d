#pragma once
// The fail screen's handle: shows and hides it.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/fail_ui_view.h"

class FailUIController : public engine::Component {
 public:
  engine::Ref<FailUIView> failView;

  void SetActiveFailUI(bool active);
};
