/*
 * Passes cover commands on to FadeView, adding only the fade speed. Fades change nothing but
 * alpha, so the cover must have been made active with SetActiveView for a fade to be seen.
 */
#include "ui/fade_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"

FadeView& FadeController::view() const { return Required(fadeView.Get(), "FadeController.fadeView"); }

void FadeController::SetActiveView(bool active) { view().gameObject().SetActive(active); }

void FadeController::SetDark() { view().SetColorAlpha(1.0f); }

void FadeController::SetClear() { view().SetColorAlpha(0.0f); }

engine::Task<void> FadeController::FadeIn() { co_await view().FadeIn(fadeDelta); }

// fadeDelta is read as the fade starts and must be positive: with 0 a clear cover would never
// reach alpha 1 and the task would not end.
engine::Task<void> FadeController::FadeOut() { co_await view().FadeOut(fadeDelta); }

ENGINE_REGISTER_COMPONENT(FadeController) {
  type.Field("fadeView", &FadeController::fadeView).Field("fadeDelta", &FadeController::fadeDelta);
}
