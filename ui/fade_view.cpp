#include "ui/fade_view.h"

#include "engine/assets/registry.h"
#include "engine/task/scheduler.h"
#include "base/required.h"

void FadeView::SetColorAlpha(float a) { Required(fadeImage.Get(), "FadeView.fadeImage").SetAlpha(a); }

engine::Task<void> FadeView::FadeIn(float delta) { return Fade(-delta, 0.0f); }

engine::Task<void> FadeView::FadeOut(float delta) { return Fade(delta, 1.0f); }

engine::Task<void> FadeView::Fade(float step, float target) {
  engine::Color color = Required(fadeImage.Get(), "FadeView.fadeImage").color;
  co_await engine::NextFrame();
  // Single precision on purpose: fifty steps of 0.02 from 1 stop just short of 0, so a fade takes
  // 51 steps; someone else's change to the image is overwritten at the next step.
  float& a = color.a;
  while (true) {
    a += step;
    engine::Image& image = Required(fadeImage.Get(), "FadeView.fadeImage");
    image.color = color;
    if (step < 0.0f ? a <= target : a >= target) {
      a = target;
      image.color = color;
      co_return;
    }
    co_await engine::NextFrame();
  }
}

ENGINE_REGISTER_COMPONENT(FadeView) { type.Field("fadeImage", &FadeView::fadeImage); }
