#include "course/generater_view.h"

#include "engine/assets/registry.h"
#include "engine/task/scheduler.h"
#include "base/required.h"
#include "game/stage_setting.h"

engine::Task<void> GeneraterView::GenerateBall() {
  int dropped = 0;
  // The stage's count is read anew at every test, as the setting may change while dropping.
  auto remaining = [&] { return dropped < Required(StageSetting::Instance(), "StageSetting").startTumbixNum; };
  while (remaining()) {
    for (size_t i = 0; i < dropVectors.size() && remaining(); ++i) {
      // The piece itself (pool hand-out, counters) arrives with the pieces; the pacing is here.
      co_await engine::Delay(durationMilSec);
      ++dropped;
    }
  }
}

ENGINE_REGISTER_COMPONENT(GeneraterView) { type.Field("durationMilSec", &GeneraterView::durationMilSec); }
