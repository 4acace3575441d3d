#pragma once
// The full-screen cover in front of everything else. Its transparency changes at once or one
// step per frame; its r, g, b come from the scene and are never changed here.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/ui/image.h"

class FadeView : public engine::Component {
 public:
  engine::Ref<engine::Image> fadeImage;

  // The image's colour with alpha `a`, at once.
  void SetColorAlpha(float a);
  // Fade-in, the scene comes into view: one frame of recording, then the alpha falls by `delta`
  // per frame until it reaches 0. Per frame, not per second.
  engine::Task<void> FadeIn(float delta);
  // Fade-out, the scene goes dark: the alpha rises by `delta` per frame until it reaches 1.
  engine::Task<void> FadeOut(float delta);

 private:
  // Steps the alpha from the colour recorded now by `delta` per frame until it passes `target`.
  engine::Task<void> Fade(float delta, float target);
};
