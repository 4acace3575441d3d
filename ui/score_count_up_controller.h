#pragma once
// Moves the squirt-out's bonus rubies into the ruby score one by one. For now it keeps the
// pending points; the counting routine comes with the count-up.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "base/rate_enum.h"
#include "ui/in_game_ui_view.h"

class ScoreCountUpController : public engine::Component {
 public:
  engine::Ref<InGameUIView> inGameUIView;

  void Initialize();
  // A batch of bonus points from the tier `kind`.
  void AddRubyScoreForCountUp(int score, RateEnum kind);

  int rubyScore() const { return rubyScore_; }
  bool isWaitRubyCount() const { return isWaitRubyCount_; }
  RateEnum nowKind() const { return nowKind_; }

 private:
  int rubyScore_ = 0;
  bool isWaitRubyCount_ = false;
  RateEnum nowKind_ = RateEnum::NONE;
};
