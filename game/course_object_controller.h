#pragma once
// On the stage's course object (tagged "Course"): switches the course between play and result.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/course_object_view.h"

class CourseObjectController : public engine::Component {
 public:
  engine::Ref<CourseObjectView> view;

  void ToStart();   // play objects; called when the stage's play begins
  void ToResult();  // result objects; called by the finale before the camera zooms out
};
