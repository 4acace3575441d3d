#pragma once
// One row of the ranking list: place number, flag and name. The player's row shows "You" and no
// flag.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

class WorldRankItemView : public engine::Component {
 public:
  engine::Ref<engine::Text> _noText;
  engine::Ref<engine::Image> _flagImg;
  engine::Ref<engine::Text> _nameText;

  // Without a flag the flag image turns transparent and keeps its sprite.
  void SetItemInfo(int no, const engine::SpriteRef& flagImg, const std::string& yourName);
  std::string GetYourName() const;
};
