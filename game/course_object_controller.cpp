/*
 * Forwards the two phase changes to the course's view as one flag: true for the start of play,
 * false for the result.
 */
#include "game/course_object_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"

void CourseObjectController::ToStart() { Required(view.Get(), "CourseObjectController.view").SetActiveInGame(true); }

void CourseObjectController::ToResult() { Required(view.Get(), "CourseObjectController.view").SetActiveInGame(false); }

ENGINE_REGISTER_COMPONENT(CourseObjectController) { type.Field("view", &CourseObjectController::view); }
