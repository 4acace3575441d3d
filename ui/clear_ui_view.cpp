#include "ui/clear_ui_view.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_COMPONENT(ClearUIView) {}
