#pragma once
// Turns a button's clicks into calls of an asynchronous handler, one at a time: a click that
// arrives while the previous click's handler still runs is dropped, not queued. The stream ends
// when its button (the Event) or its owner goes away; a running handler is owned by the owner
// and is cancelled with it.

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/task/task.h"

namespace engine {

class ClickStream {
 public:
  using Handler = std::function<Task<void>()>;

  // Hold it where it cannot move (a std::optional member, say): the subscription points at it.
  ClickStream(Component& owner, Event<>& clicks, Handler handler);
  ClickStream(const ClickStream&) = delete;
  ClickStream& operator=(const ClickStream&) = delete;

  // A handler is running; clicks are dropped meanwhile.
  bool busy() const { return busy_ && *busy_; }

 private:
  void OnClick();

  Ref<Component> owner_;
  Handler handler_;
  std::shared_ptr<bool> busy_;
  Event<>::Connection connection_;
};

}  // namespace engine
