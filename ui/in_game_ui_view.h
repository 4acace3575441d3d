#pragma once
// The HUD's labels, icons and skip button. The counters come with the HUD; for now the view
// keeps what the stage cycle and the count-up need of it.

#include "engine/core/component.h"

class InGameUIView : public engine::Component {
 public:
  // The player pressed the skip button since the last Initialize.
  bool IsSkipRubyCount() const { return isSkipRubyCount_; }
  void SetIsSkipRubyCount(bool value) { isSkipRubyCount_ = value; }

  // Once per stage: the targets, both counters at "0", every counter hidden, no skip.
  void Initialize(int denom, int rubyDenom);

 private:
  bool isSkipRubyCount_ = false;
};
