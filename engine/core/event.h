#pragma once
// A list of callbacks that an owner fires (a button's clicks, say). Connections are weak both
// ways: a Connection that outlives its Event does nothing, and an Event that outlives a
// Connection no longer calls it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  struct Slot {
    uint64_t id;
    std::function<void(Args...)> callback;
  };
  struct State {
    std::vector<Slot> slots;
    uint64_t nextId = 1;
  };

 public:
  class Connection {
   public:
    Connection() = default;
    Connection(std::weak_ptr<State> state, uint64_t id) : state_(std::move(state)), id_(id) {}
    Connection(Connection&& other) noexcept : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
      if (this != &other) {
        Disconnect();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
      }
      return *this;
    }
    ~Connection() { Disconnect(); }
    void Disconnect() {
      if (auto state = state_.lock()) {
        std::erase_if(state->slots, [this](const Slot& s) { return s.id == id_; });
      }
      state_.reset();
      id_ = 0;
    }
    bool connected() const { return !state_.expired() && id_ != 0; }

   private:
    std::weak_ptr<State> state_;
    uint64_t id_ = 0;
  };

  // The returned connection ends the subscription when it is destroyed.
  [[nodiscard]] Connection Connect(std::function<void(Args...)> callback) {
    uint64_t id = state_->nextId++;
    state_->slots.push_back({id, std::move(callback)});
    return Connection(state_, id);
  }

  // Calls every callback connected when the call began; callbacks may connect or disconnect.
  void Invoke(Args... args) {
    std::shared_ptr<State> keep = state_;
    std::vector<uint64_t> ids;
    ids.reserve(keep->slots.size());
    for (const Slot& s : keep->slots) ids.push_back(s.id);
    for (uint64_t id : ids) {
      for (Slot& s : keep->slots) {
        if (s.id == id) {
          auto callback = s.callback;  // the slot may go away during the call
          callback(args...);
          break;
        }
      }
    }
  }

  size_t size() const { return state_->slots.size(); }

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
