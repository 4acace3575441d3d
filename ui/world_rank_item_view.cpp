/*
 * Fills one ranking row's place, flag and name and reads the name back; its three references must
 * be set.
 */
#include "ui/world_rank_item_view.h"

#include "engine/assets/registry.h"
#include "base/required.h"

void WorldRankItemView::SetItemInfo(int no, const engine::SpriteRef& flagImg, const std::string& yourName) {
  Required(_noText.Get(), "WorldRankItemView._noText").SetText(std::to_string(no));
  engine::Image& flag = Required(_flagImg.Get(), "WorldRankItemView._flagImg");
  if (flagImg != nullptr) {
    // Full alpha is restored because the row may have been shown without a flag before.
    flag.color = {1.0f, 1.0f, 1.0f, 1.0f};
    flag.sprite = flagImg;
  } else {
    flag.color = {1.0f, 1.0f, 1.0f, 0.0f};
  }
  Required(_nameText.Get(), "WorldRankItemView._nameText").SetText(yourName);
}

// Returns the text on display, so "You" on the player's row.
std::string WorldRankItemView::GetYourName() const { return Required(_nameText.Get(), "WorldRankItemView._nameText").text; }

ENGINE_REGISTER_COMPONENT(WorldRankItemView) {
  type.Field("_noText", &WorldRankItemView::_noText)
      .Field("_flagImg", &WorldRankItemView::_flagImg)
      .Field("_nameText", &WorldRankItemView::_nameText);
}
