#pragma once
// The ranking list on the clear screen. Its content's vertical position defines the player's
// place; the position is saved with the progress and restored on the list's first frame.

#include "engine/core/component.h"

class WorldRankListController : public engine::Component {
 public:
  // Used when nothing positive is saved.
  static constexpr float contentBasePositionY = 25940.0f;

  // The content position the list is at or scrolls to.
  float GetNowContetnPosY() const { return contentPositionY_; }

 protected:
  // Sets the store's key and restores the saved position.
  void Start() override;

 private:
  float contentPositionY_ = 0.0f;
};
