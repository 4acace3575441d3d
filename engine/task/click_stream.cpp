#include "engine/task/click_stream.h"

namespace engine {
namespace {

// Runs one click's handler and frees the stream for the next click when it ends, whether it
// finished, failed or was cancelled.
Task<void> RunHandler(std::shared_ptr<bool> busy, Task<void> handler) {
  struct Release {
    std::shared_ptr<bool> busy;
    ~Release() { *busy = false; }
  } release{std::move(busy)};
  co_await handler;
}

}  // namespace

ClickStream::ClickStream(Component& owner, Event<>& clicks, Handler handler)
    : owner_(&owner), handler_(std::move(handler)), busy_(std::make_shared<bool>(false)) {
  connection_ = clicks.Connect(owner, [this] { OnClick(); });
}

void ClickStream::OnClick() {
  Component* owner = owner_.Get();
  if (owner == nullptr || *busy_) return;
  *busy_ = true;
  Task<void> handling = handler_();
  handling.AdoptOwner(*owner);
  Forget(RunHandler(busy_, std::move(handling)));
}

}  // namespace engine
