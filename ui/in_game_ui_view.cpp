#include "ui/in_game_ui_view.h"

#include "engine/assets/registry.h"

void InGameUIView::Initialize(int denom, int rubyDenom) { isSkipRubyCount_ = false; }

ENGINE_REGISTER_COMPONENT(InGameUIView) {}
