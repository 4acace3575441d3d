/*
 * Checks the fade of a full-screen cover by counting frames and reading the image's colour. The
 * fixture builds a bare scene with an image, the view that fades it and the controller that passes
 * its own delta to the view. A fade is a task that takes one step per frame, changing alpha by the
 * delta. The expected frame counts follow from 1 divided by the delta, plus one where rounding
 * leaves a remainder.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/task/scheduler.h"
#include "engine/ui/image.h"
#include "ui/fade_controller.h"
#include "ui/fade_view.h"

namespace {

class FadeTest : public ::testing::Test {
 protected:
  FadeTest() {
    engine::GameObject& cover = scene.CreateGameObject("Fade");
    image = &cover.AddComponent<engine::Image>();
    image->color = {0.1f, 0.2f, 0.3f, 1.0f};
    view = &cover.AddComponent<FadeView>();
    view->fadeImage = image;
    controller = &scene.CreateGameObject("UI").AddComponent<FadeController>();
    controller->fadeView = view;
  }

  // Frames until `task` is done, at most `limit`.
  int FramesUntilDone(const engine::Task<void>& task, int limit = 200) {
    // Returns the limit when the task is still running by then, so a fade that hangs fails its
    // count instead of blocking the test.
    int frames = 0;
    while (!task.IsDone() && frames < limit) {
      scene.RunFrame(1.0f / 60.0f);
      ++frames;
    }
    return frames;
  }

  engine::Scene scene;
  engine::Image* image = nullptr;
  FadeView* view = nullptr;
  FadeController* controller = nullptr;
};

TEST_F(FadeTest, FadeInFromOpaqueTakesTheRecordingFrameAndFiftyOneSteps) {
  engine::Task<void> fade = view->FadeIn(0.02f);
  EXPECT_EQ(image->color.a, 1.0f) << "the first step only records the colour";
  // 1 / 0.02 is 50 steps, but 0.02 has no exact binary form. After 50 subtractions a little alpha
  // is left, and a 51st step brings it to exactly 0.
  scene.RunFrames(50);
  EXPECT_FALSE(fade.IsDone());
  EXPECT_GT(image->color.a, 0.0f) << "fifty single-precision steps leave a small remainder";
  EXPECT_LT(image->color.a, 0.001f);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(fade.IsDone());
  EXPECT_EQ(image->color, (engine::Color{0.1f, 0.2f, 0.3f, 0.0f}));
}

TEST_F(FadeTest, FadeOutFromClearAlsoTakesFiftyOneStepsAndEndsAtOne) {
  // The mirror case: after 50 additions the sum is still just under 1, so it also needs the 51st
  // step.
  view->SetColorAlpha(0.0f);
  engine::Task<void> fade = view->FadeOut(0.02f);
  scene.RunFrames(50);
  EXPECT_FALSE(fade.IsDone());
  EXPECT_LT(image->color.a, 1.0f);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(fade.IsDone());
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(image->color.r, 0.1f);
}

TEST_F(FadeTest, AFadeThatIsAlreadyThereTakesOneStep) {
  view->SetColorAlpha(0.0f);
  // A fade whose target is already reached still uses one frame before it is done.
  EXPECT_EQ(FramesUntilDone(view->FadeIn(0.02f)), 1);
  EXPECT_EQ(image->color.a, 0.0f);
  view->SetColorAlpha(1.0f);
  EXPECT_EQ(FramesUntilDone(view->FadeOut(0.5f)), 1);
  EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(FadeTest, StepsAreCountedInFramesNotSeconds) {
  // Were the fade tied to time, doubling the time scale would halve the 51 frames.
  scene.time().timeScale = 2.0f;
  EXPECT_EQ(FramesUntilDone(view->FadeIn(0.02f)), 51);
  view->SetColorAlpha(1.0f);
  // 0.25 is exact in binary, so four steps reach 0 with no remainder and no fifth step is needed.
  engine::Task<void> slow = view->FadeIn(0.25f);
  for (int i = 0; i < 4; ++i) scene.RunFrame(0.2f);  // long frames change nothing either
  EXPECT_TRUE(slow.IsDone());
}

TEST_F(FadeTest, TheRecordedColourOverwritesOtherChanges) {
  engine::Task<void> fade = view->FadeIn(0.25f);
  image->color = {1, 1, 1, 0.9f};
  scene.RunFrame(1.0f / 60.0f);
  // The fade works from the colour it recorded at its start: alpha is 1 - 0.25 = 0.75, not 0.9 -
  // 0.25, and the white is lost.
  EXPECT_EQ(image->color, (engine::Color{0.1f, 0.2f, 0.3f, 0.75f}));
}

TEST_F(FadeTest, SetColorAlphaKeepsTheScenesColour) {
  view->SetColorAlpha(0.4f);
  EXPECT_EQ(image->color, (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(FadeTest, TheControllerShowsHidesDarkensClearsAndFadesWithItsDelta) {
  EXPECT_EQ(controller->fadeDelta, 0.02f);
  controller->SetActiveView(false);
  EXPECT_FALSE(view->gameObject().activeSelf());
  controller->SetActiveView(true);
  EXPECT_TRUE(view->gameObject().activeSelf());
  controller->SetClear();
  EXPECT_EQ(image->color.a, 0.0f);
  controller->SetDark();
  EXPECT_EQ(image->color.a, 1.0f);

  // 0.5 is exact, so each fade takes two frames; at the default delta it would take 51, which
  // shows that the controller passes on its current value.
  controller->fadeDelta = 0.5f;
  EXPECT_EQ(FramesUntilDone(controller->FadeIn()), 2);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(FramesUntilDone(controller->FadeOut()), 2);
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(image->color.b, 0.3f);
}

}  // namespace
