#pragma once
// The tuning values of one stage, on its template; read through the global instance by every
// part of the stage. One active instance per stage clone.

#include <optional>
#include <vector>

#include "base/scene_singleton.h"
#include "game/stage_data.h"

class StageSetting : public SceneSingleton<StageSetting> {
 public:
  // The engine's time scale while this stage is played; set on the first frame and kept after
  // the stage is gone, until the next stage sets its own.
  float timeScale = 1.0f;
  // In the order of the gimmick initialiser's views. An empty slot is an error when its view is
  // initialised.
  std::vector<std::optional<RateUpBoxData>> rateUpBoxDatas;
  std::vector<std::optional<CameraLineData>> cameraLineDatas;
  TumbixBottleData tumbixBottleData;
  int tumbixScoreDenom = 0;     // pieces needed to clear the stage
  int rubyScoreDenom = 0;       // the stage's ruby target
  int startTumbixNum = 1;       // pieces the generator drops when the stage loads
  int maxTumbixInBottle = 400;  // the count that fills the bottle's squirt-out

  // True when there is a data slot (filled or not) at `index`.
  bool ExistRateUpBoxDatas(int index) const;
  bool ExistCameraLineDatas(int index) const;

 protected:
  void Start() override;
};
