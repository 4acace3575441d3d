/*
 * Registers the stage's three record types with the engine, pairing each member with a string key.
 * The keys are spelled like the members but are separate from them, so renaming a member in C++
 * leaves its key unchanged until the string is edited too.
 */
#include "game/stage_data.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_RECORD(RateUpBoxData) {
  type.Field("kind", &RateUpBoxData::kind).Field("rate", &RateUpBoxData::rate).Field("mat", &RateUpBoxData::mat);
}

ENGINE_REGISTER_RECORD(CameraLineData) {
  type.Field("checkPoint", &CameraLineData::checkPoint)
      .Field("PassBallMax", &CameraLineData::PassBallMax)
      .Field("pointPosition", &CameraLineData::pointPosition)
      .Field("cameraMoveSpeed", &CameraLineData::cameraMoveSpeed);
}

// All nine members are listed by hand. A member added to the struct stays unregistered until it
// gets a Field call of its own here.
ENGINE_REGISTER_RECORD(TumbixBottleData) {
  type.Field("tumbixEnterCloseDuration", &TumbixBottleData::tumbixEnterCloseDuration)
      .Field("cameraMoveToBottlePos", &TumbixBottleData::cameraMoveToBottlePos)
      .Field("cameraMoveToBottleSpeed", &TumbixBottleData::cameraMoveToBottleSpeed)
      .Field("cameraZoomInBottleDepth", &TumbixBottleData::cameraZoomInBottleDepth)
      .Field("cameraZoomInBottleSpeed", &TumbixBottleData::cameraZoomInBottleSpeed)
      .Field("cameraAwayFromBottlePos", &TumbixBottleData::cameraAwayFromBottlePos)
      .Field("cameraAwayFromBottleSpeed", &TumbixBottleData::cameraAwayFromBottleSpeed)
      .Field("cameraZoomOutFromBottleDepth", &TumbixBottleData::cameraZoomOutFromBottleDepth)
      .Field("cameraZoomOutFromBottleSpeed", &TumbixBottleData::cameraZoomOutFromBottleSpeed);
}
