#pragma once
// A list of callbacks that an owner fires (a button's clicks, say). Connections are weak both
// ways: a Connection that outlives its Event does nothing, and an Event that outlives a
// Connection no longer calls it.
//
// A listener that is a scene object connects with Connect(listener, callback): from the moment
// the listener is destroyed its callback is never called again, even later in the same Invoke
// pass (its Connection member lives on until the end of the frame, when its memory is freed).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
  struct Slot {
    uint64_t id;
    std::function<void(Args...)> callback;
    bool hasListener = false;
    uint32_t listenerSlot = 0;
    uint32_t listenerGeneration = 0;

    bool ListenerAlive() const { return !hasListener || Object::SlotAlive(listenerSlot, listenerGeneration); }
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
  // The callback is skipped once `listener` is destroyed.
  [[nodiscard]] Connection Connect(const Object& listener, std::function<void(Args...)> callback) {
    uint64_t id = state_->nextId++;
    state_->slots.push_back({id, std::move(callback), true, listener.slot(), listener.generation()});
    return Connection(state_, id);
  }

  // Calls every callback connected when the call began whose listener still lives; callbacks may
  // connect, disconnect and destroy listeners.
  void Invoke(Args... args) {
    std::shared_ptr<State> keep = state_;
    std::vector<uint64_t> ids;
    ids.reserve(keep->slots.size());
    for (const Slot& s : keep->slots) ids.push_back(s.id);
    for (uint64_t id : ids) {
      for (Slot& s : keep->slots) {
        if (s.id == id) {
          if (!s.ListenerAlive()) break;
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
