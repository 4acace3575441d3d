/*
 * Drives both object groups from one flag, so they always get opposite states: false turns the
 * play objects off and the result objects on.
 */
#include "game/course_object_view.h"

#include "engine/assets/registry.h"
#include "base/required.h"

void CourseObjectView::SetActiveInGame(bool active) {
  Required(inGameObj.Get(), "CourseObjectView.inGameObj").SetActive(active);
  Required(resultGameObj.Get(), "CourseObjectView.resultGameObj").SetActive(!active);
}

ENGINE_REGISTER_COMPONENT(CourseObjectView) {
  type.Field("inGameObj", &CourseObjectView::inGameObj).Field("resultGameObj", &CourseObjectView::resultGameObj);
}
