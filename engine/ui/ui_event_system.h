#pragma once
// Delivers pointer presses to buttons. Each frame, after the input poll, it takes the pointer
// the game uses (the left mouse button in the development build, otherwise every finger): a
// press goes to the button of the front-most ray-cast target under it (the target's own object
// or the nearest one above it with a Button); a release over the same button clicks it. A
// canceled finger clicks nothing. Canvases create it.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Button;
class Input;

class UIEventSystem : public SceneSystem {
 public:
  explicit UIEventSystem(Scene& scene);

  // The button that a press at the screen point would go to; null when none.
  Button* ButtonAt(Vec2 screenPoint) const;

  void OnInput() override;

 private:
  struct Press {
    int64_t pointer;
    Ref<Button> button;
    bool counted;  // it raised the button's press count
  };

  void Down(int64_t pointer, Vec2 point);
  void Up(int64_t pointer, Vec2 point, bool click);

  Scene* scene_;
  Input* input_;
  std::vector<Press> presses_;
};

}  // namespace engine
