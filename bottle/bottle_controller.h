#pragma once
// The bottle's logic. It keeps the entry window that ends the drop phase: the first piece in the
// bottle opens it, every further piece starts its countdown again, and once the countdown of
// scaled time runs out it tells the in-game manager, once for the life of the bottle. During the
// finale it passes the in-game manager's requests on to the bottle's visuals and the splash.
// A bottle serves one play: the stage cycle brings a fresh one for every play.

#include "bottle/bottle_view.h"
#include "bottle/water_splash_view.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

class BottleController : public engine::Component {
 public:
  engine::Ref<BottleView> bottleView;        // set in the scene or stage template
  engine::Ref<WaterSplashView> splashView;   // set in the scene or stage template

  // First frame: the entry window waits for its first piece; the puddle is hidden.
  void Initialize();
  // One piece has entered the bottle (from the cap).
  void InsertTumbixOrRuby(bool isRuby);
  // Whether any piece has entered yet.
  bool IsTumbixEnterStart() const { return isTumbixEnterStart_; }

  // The finale's requests.
  engine::Task<void> StartBubbleAsync();  // the squirt animation
  engine::Task<void> ReadySquirtOut();    // brings up the squirt bottle
  void DoSquirtOut(float value);          // puddle and splash at height `value`
  void StartConffetti();
  void EndSquirtOut();                    // hides the splash and lowers it

  float enterCutDuration() const { return enterCutDuration_; }
  float enterCutTime() const { return enterCutTime_; }
  bool isTumbixEnterEnd() const { return isTumbixEnterEnd_; }

 protected:
  void Start() override { Initialize(); }
  // The entry window's countdown.
  void Update() override;

 private:
  float enterCutDuration_ = 0.0f;
  float enterCutTime_ = 0.0f;
  bool isTumbixEnterStart_ = false;
  bool isTumbixEnterEnd_ = false;
};
