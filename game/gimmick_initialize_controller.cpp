/*
 * Walks two lists of views and passes each one the StageSetting record found at the same index. An
 * index past the end of the data list skips the view, while a slot that exists but holds no record
 * stops the whole set-up with MissingReferenceError.
 */
#include "game/gimmick_initialize_controller.h"

#include <string>

#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/stage_setting.h"

namespace {

// The data slot `index` of a list, which must hold a record.
template <class Record>
const Record& FilledSlot(const std::vector<std::optional<Record>>& list, size_t index, const char* listName) {
  // The Exist checks in StageSetting test only the range, so emptiness is caught here. The caller
  // must have checked the range already, because list[index] does no bounds check.
  if (!list[index].has_value()) {
    throw MissingReferenceError(std::string("StageSetting.") + listName + "[" + std::to_string(index) + "] is empty");
  }
  return *list[index];
}

std::string Element(const char* listName, size_t index) {
  return std::string("GimmickInitializeController.") + listName + "[" + std::to_string(index) + "]";
}

}  // namespace

void GimmickInitializeController::Initialize() {
  const StageSetting& setting = Required(StageSetting::Instance(), "StageSetting");
  for (size_t i = 0; i < rateUpBoxViews.size(); ++i) {
    // With three views and two data slots, views 0 and 1 are initialised and view 2 is skipped.
    if (!setting.ExistRateUpBoxDatas(static_cast<int>(i))) continue;
    const RateUpBoxData& data = FilledSlot(setting.rateUpBoxDatas, i, "rateUpBoxDatas");
    Required(rateUpBoxViews[i].Get(), Element("rateUpBoxViews", i)).Initilize(data.kind, data.rate, data.mat);
  }
  for (size_t i = 0; i < cameraLineViews.size(); ++i) {
    if (!setting.ExistCameraLineDatas(static_cast<int>(i))) continue;
    const CameraLineData& data = FilledSlot(setting.cameraLineDatas, i, "cameraLineDatas");
    Required(cameraLineViews[i].Get(), Element("cameraLineViews", i))
        .Initialize(data.checkPoint, data.PassBallMax, data.pointPosition, data.cameraMoveSpeed);
  }
}

ENGINE_REGISTER_COMPONENT(GimmickInitializeController) {
  type.Field("rateUpBoxViews", &GimmickInitializeController::rateUpBoxViews)
      .Field("cameraLineViews", &GimmickInitializeController::cameraLineViews);
}
