#include "ui/fail_ui_view.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_COMPONENT(FailUIView) {}
