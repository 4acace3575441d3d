// Objects and components meeting destroyed objects: nothing is attached to, parented under or
// reached through an object after its Destroy. Run under the asan preset, these also prove that
// nothing touches freed memory.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

// The count tells whether a component was woken at all, and that it happened only once.
class Probe : public Component {
 public:
  int awakes = 0;

 protected:
  void Awake() override { ++awakes; }
};

class LifetimeTest : public ::testing::Test {
 protected:
  Scene scene;
  log::LogCapture capture;
};

}  // namespace

// The references stay usable after Destroy because the memory is kept until a frame has run. After
// RunFrames, `doomed` and `late` must not be touched.
TEST_F(LifetimeTest, AComponentAddedToADestroyedObjectGoesWithIt) {
  GameObject& doomed = scene.CreateGameObject("Doomed");
  scene.Destroy(doomed);
  Probe& late = doomed.AddComponent<Probe>();
  EXPECT_EQ(Ref<Probe>(late), nullptr);
  EXPECT_EQ(late.awakes, 0);
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr);
  EXPECT_TRUE(capture.Contains("Doomed")) << "the error names the object";
  scene.RunFrames(2);  // the object and its late component are freed; the scene's lists stay sound
  scene.CreateGameObject("Next").AddComponent<Probe>();
  scene.RunFrames(2);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 1u);
}

TEST_F(LifetimeTest, ADestroyedObjectIsNeverAParent) {
  struct Case {
    const char* name;
    bool throughCreate;
  };
  for (Case c : {Case{"created under", true}, Case{"reparented under", false}}) {
    // A scene of its own per case, so the first case leaves no objects behind for the second.
    Scene local;
    GameObject& parent = local.CreateGameObject("Parent");
    local.Destroy(parent);
    GameObject* child = nullptr;
    if (c.throughCreate) {
      child = &local.CreateGameObject("Child", &parent.transform());
    } else {
      child = &local.CreateGameObject("Child");
      child->transform().SetParent(&parent.transform());
    }
    EXPECT_TRUE(parent.transform().children().empty()) << c.name;
    // A Ref and not the raw pointer, because the child may be freed during the frames below.
    Ref<GameObject> childRef(child);
    local.RunFrames(2);  // the parent's memory is gone now
    // Two outcomes are accepted: the child is gone, or it lives on as a root. In the second case
    // its path is "Child", with no "Parent/" before it.
    if (GameObject* alive = childRef.Get()) {
      EXPECT_EQ(alive->transform().parent(), nullptr) << c.name;
      EXPECT_EQ(alive->path(), "Child") << c.name;
    }
  }
  EXPECT_TRUE(capture.Contains("Parent"));
}

TEST_F(LifetimeTest, ADestroyedObjectIsNotReparentedUnderALiveOne) {
  GameObject& home = scene.CreateGameObject("Home");
  GameObject& doomed = scene.CreateGameObject("Doomed");
  scene.Destroy(doomed);
  // The reverse of the test above: here the child is the destroyed one. The list is checked at
  // once and again after its memory is freed, when a leftover entry would dangle.
  doomed.transform().SetParent(&home.transform());
  EXPECT_TRUE(home.transform().children().empty());
  scene.RunFrames(2);
  EXPECT_EQ(home.transform().children().size(), 0u);
  EXPECT_EQ(home.path(), "Home");
}

namespace {

// Writes its object's name to `calls`, which must be set before the event fires, and can destroy
// another object from inside the call.
class Listener : public Component {
 public:
  std::vector<std::string>* calls = nullptr;
  Ref<GameObject> destroyOnCall;
  Event<>::Connection connection;

  void Listen(Event<>& event) {
    connection = event.Connect(*this, [this] {
      calls->push_back(gameObject().name());
      // The Ref reads null once its target is destroyed, so in a second Invoke the listener only
      // records its name.
      if (destroyOnCall != nullptr) scene().Destroy(destroyOnCall.Get());
    });
  }
};

}  // namespace

TEST_F(LifetimeTest, AListenerDestroyedEarlierInTheSamePassIsNotCalled) {
  Event<> event;
  std::vector<std::string> calls;
  std::vector<Listener*> listeners;
  for (const char* name : {"A", "B", "C"}) {
    Listener& l = scene.CreateGameObject(name).AddComponent<Listener>();
    l.calls = &calls;
    l.Listen(event);
    listeners.push_back(&l);
  }
  // A's call destroys B while the pass is under way, before B's turn. B must be skipped and C
  // still reached, which gives A, C. After the frame, two of the three connections remain.
  listeners[0]->destroyOnCall = &listeners[1]->gameObject();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
  scene.RunFrame(1.0f / 60);  // B's memory (and its connection) is freed
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(event.size(), 2u);
}

TEST_F(LifetimeTest, AnObjectRefusesAComponentBeyondItsLimitAndKeepsTheOthers) {
  GameObject& full = scene.CreateGameObject("Full");
  for (size_t i = 0; i < GameObject::kMaxComponents; ++i) full.AddComponent<Probe>();
  try {
    full.AddComponent<Probe>();
    // Not fatal, so the checks after the try block still run.
    ADD_FAILURE() << "one more than the limit was taken";
  } catch (const std::length_error& e) {
    EXPECT_NE(std::string(e.what()).find("Full"), std::string::npos) << e.what();
  }
  // The refused component must leave no trace: the count stays at the limit, and the last one
  // accepted still wakes exactly once.
  EXPECT_EQ(full.components().size(), GameObject::kMaxComponents);
  scene.RunFrame(1.0f / 60.0f);
  // The cast holds because every component on this object is a Probe.
  EXPECT_EQ(static_cast<Probe*>(full.components().back())->awakes, 1);
  scene.Destroy(full);
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr);
}

