// Routines that outlive their owners, cancellation and the rules of awaiting. Under the asan
// preset these also prove that no coroutine frame's destructor touches freed memory.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/task/scheduler.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class Owner;

// A local of a routine whose destructor writes to the routine's owner: it must run while the
// owner's memory still exists.
struct Cleanup {
  Owner* owner;
  int* ran;
  ~Cleanup();
};

class Owner : public Component {
 public:
  std::vector<std::string> log;  // heap memory: asan sees a write after it is freed
  int cleanups = 0;              // counted outside the owner too, in `ran`

  Task<void> WaitNextFrame(int* ran) {
    Cleanup cleanup{this, ran};
    co_await NextFrame();
    log.push_back("resumed");
  }
  Task<void> WaitDelay(int* ran, int ms) {
    Cleanup cleanup{this, ran};
    co_await Delay(ms);
    log.push_back("resumed");
  }
  Task<void> WaitTween(int* ran, Object& target) {
    Cleanup cleanup{this, ran};
    co_await Tween::Float(target, 0.0f, 1.0f, 1.0f, [](float) {});
    log.push_back("resumed");
  }
  // Awaits a routine that nobody owns, which outlives this owner.
  Task<void> AwaitUnowned(int* ran, Task<void> unowned) {
    Cleanup cleanup{this, ran};
    co_await unowned;
    log.push_back("resumed");
  }
  Task<int> Value(int ms, int value) {
    co_await Delay(ms);
    co_return value;
  }
};

Cleanup::~Cleanup() {
  owner->log.push_back("cleanup");
  ++*ran;
}

// Starts a routine and destroys its own object in the same Update.
class SelfDestroyer : public Owner {
 public:
  int* ran = nullptr;

 protected:
  void Update() override {
    Forget(WaitNextFrame(ran));
    scene().Destroy(gameObject());
  }
};

class TaskLifetimeTest : public ::testing::Test {
 protected:
  Owner& MakeOwner(const char* name = "owner") { return scene.CreateGameObject(name).AddComponent<Owner>(); }
  Scene scene;
  int ran = 0;
};

}  // namespace

TEST_F(TaskLifetimeTest, AWaitBegunInTheFrameOfTheDestructionEndsBeforeTheOwnerIsFreed) {
  auto& destroyer = scene.CreateGameObject("d").AddComponent<SelfDestroyer>();
  destroyer.ran = &ran;
  scene.RunFrame(kFrame);  // Update: wait begun, object destroyed; end of frame: memory freed
  EXPECT_EQ(ran, 1) << "the routine's locals were destroyed with the frame of the destruction";
  scene.RunFrames(2);
  EXPECT_EQ(ran, 1);
}

TEST_F(TaskLifetimeTest, ADestroyAfterTheTaskPhaseEndsTheOwnersWaitsBeforeTheFree) {
  struct Case {
    const char* wait;
    std::function<void(Owner&, int*, Object&)> start;
  };
  const std::vector<Case> cases = {
      {"delay", [](Owner& o, int* ran, Object&) { Forget(o.WaitDelay(ran, 1000)); }},
      {"next frame", [](Owner& o, int* ran, Object&) { Forget(o.WaitNextFrame(ran)); }},
      {"tween of another object", [](Owner& o, int* ran, Object& other) { Forget(o.WaitTween(ran, other)); }},
  };
  for (const Case& c : cases) {
    Scene local;
    int ran = 0;
    Owner& owner = local.CreateGameObject("owner").AddComponent<Owner>();
    GameObject& other = local.CreateGameObject("other");
    local.RunFrame(kFrame);
    c.start(owner, &ran, other);
    // A tween whose update destroys the owner: that happens in the tween phase, after tasks.
    GameObject* ownerObject = &owner.gameObject();
    Tween::Float(other, 0.0f, 1.0f, 0.01f, [&local, ownerObject](float) { local.Destroy(ownerObject); });
    local.RunFrame(kFrame);
    EXPECT_EQ(ran, 1) << c.wait;
    local.RunFrames(70);
    EXPECT_EQ(ran, 1) << c.wait;
  }
}

TEST_F(TaskLifetimeTest, AnOwnedRoutineAwaitingAnotherTaskEndsBeforeItsOwnerIsFreed) {
  Owner& owner = MakeOwner();
  bool unownedFinished = false;
  auto unowned = [](bool& finished) -> Task<void> {
    co_await Delay(500);
    finished = true;
  };
  Forget(owner.AwaitUnowned(&ran, unowned(unownedFinished)));
  scene.RunFrame(kFrame);
  scene.Destroy(owner.gameObject());
  scene.RunFrame(kFrame);  // the owner is freed at the end of this frame
  EXPECT_EQ(ran, 1) << "the awaiting routine went before its owner's memory";
  scene.RunFrames(40);
  EXPECT_TRUE(unownedFinished) << "the task it awaited runs on by itself";
  EXPECT_EQ(ran, 1);
}

TEST_F(TaskLifetimeTest, CancelEndsTheRoutineAndItsAwaitersAtOnce) {
  Owner& owner = MakeOwner();
  Task<void> waiting = owner.WaitDelay(&ran, 1000);
  auto awaiter = [](Task<void>& inner, bool& reached) -> Task<void> {
    co_await inner;
    reached = true;
  };
  bool reached = false;
  Task<void> outer = awaiter(waiting, reached);
  waiting.Cancel();
  EXPECT_EQ(ran, 1) << "the frame and its locals are gone at once";
  EXPECT_TRUE(waiting.IsDone());
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_TRUE(outer.IsCanceled());
  EXPECT_THROW(waiting.Result(), TaskCanceled);
  scene.RunFrames(90);
  EXPECT_FALSE(reached);
  EXPECT_EQ(owner.log, std::vector<std::string>{"cleanup"});
  EXPECT_EQ(scene.System<TaskScheduler>().waitingCount(), 0u);
  waiting.Cancel();  // a second cancel, or one of a finished task, does nothing
}

TEST_F(TaskLifetimeTest, MisuseOfATaskIsAClearError) {
  Owner& owner = MakeOwner();
  Task<int> value = owner.Value(100, 7);
  EXPECT_THROW(value.Result(), std::logic_error) << "read before it finished";

  auto reader = [](Task<int>& task, std::string& outcome) -> Task<void> {
    try {
      outcome = std::to_string(co_await task);
    } catch (const std::logic_error& e) {
      outcome = e.what();
    }
  };
  std::string first;
  std::string second;
  Forget(reader(value, first));
  Forget(reader(value, second));
  EXPECT_EQ(second, "a task was awaited from two places at once");
  scene.RunFrames(10);
  EXPECT_EQ(first, "7");
  EXPECT_THROW(value.Result(), std::logic_error) << "the value was taken by the awaiter";
  EXPECT_THROW(Task<void>().Result(), std::logic_error);
}

namespace {

class Restarter : public Owner {
 public:
  TaskHolder routine;  // last: what the routine uses outlives it
};

}  // namespace

TEST_F(TaskLifetimeTest, AHolderCancelsWhatItHeldWhenReassignedAndWithItsOwner) {
  Restarter& r = scene.CreateGameObject("r").AddComponent<Restarter>();
  int first = 0;
  int second = 0;
  r.routine = r.WaitDelay(&first, 1000);
  EXPECT_TRUE(r.routine.IsRunning());
  r.routine = r.WaitDelay(&second, 1000);
  EXPECT_EQ(first, 1) << "reassigning cancelled the first routine";
  EXPECT_EQ(second, 0);
  scene.RunFrame(kFrame);
  scene.Destroy(r.gameObject());
  scene.RunFrame(kFrame);
  EXPECT_EQ(second, 1) << "the held routine ended with its owner";
  scene.RunFrames(90);
  EXPECT_EQ(first + second, 2);
}

TEST_F(TaskLifetimeTest, ALambdaRoutineKeepsItsCapturesAndEndsWithItsOwner) {
  Owner& owner = MakeOwner();
  std::string seen;
  Forget(LambdaTask(owner, [text = std::string(64, 'x'), &seen]() -> Task<void> {
    co_await NextFrame();
    seen = text;  // the lambda object is long gone from the caller: its captures live on here
  }));
  scene.RunFrames(2);
  EXPECT_EQ(seen, std::string(64, 'x'));

  Owner& doomed = MakeOwner("doomed");
  auto counter = std::make_shared<int>(0);
  Forget(LambdaTask(doomed, [counter]() -> Task<void> {
    while (true) {
      co_await NextFrame();
      ++*counter;
    }
  }));
  scene.RunFrames(3);
  scene.Destroy(doomed.gameObject());
  int before = *counter;
  scene.RunFrames(3);
  EXPECT_EQ(*counter, before);
  EXPECT_EQ(counter.use_count(), 1) << "the frame, and its copy of the capture, are gone";
  Task<int> valued = LambdaTask(owner, [&owner]() -> Task<int> { co_return co_await owner.Value(10, 3); });
  scene.RunFrames(3);
  EXPECT_EQ(valued.Result(), 3);
}

namespace {

// A local whose destructor destroys another object, as a routine's guard might.
struct DestroysOnExit {
  Scene* scene;
  GameObject* other;
  ~DestroysOnExit() { scene->Destroy(other); }
};

class Chained : public Owner {
 public:
  Task<void> WaitThenDestroy(GameObject* other) {
    DestroysOnExit guard{&scene(), other};
    co_await Delay(1000);
  }
};

}  // namespace

TEST_F(TaskLifetimeTest, ARoutineEndedBeforeTheFreeMayDestroyMoreWhoseRoutinesEndToo) {
  // The second object's routine waits earlier in the scheduler's list than the first's; ending
  // the first destroys the second, whose routine must still end before its memory goes.
  Owner& second = MakeOwner("second");
  Forget(second.WaitDelay(&ran, 1000));
  Chained& first = scene.CreateGameObject("first").AddComponent<Chained>();
  Forget(first.WaitThenDestroy(&second.gameObject()));
  scene.RunFrame(kFrame);
  // Destroyed in the tween phase, after the tasks: its routine is ended only before the free.
  GameObject& timer = scene.CreateGameObject("timer");
  GameObject* firstObject = &first.gameObject();
  Tween::Float(timer, 0.0f, 1.0f, 0.01f, [this, firstObject](float) { scene.Destroy(firstObject); });
  scene.RunFrames(2);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(scene.objectCount(), 1u) << "only the timer is left";
  scene.RunFrames(70);
  EXPECT_EQ(ran, 1);
}

namespace {

// Restarts its own routine from inside it: the running one is cancelled and ends at its next wait.
class SelfRestarter : public Component {
 public:
  int starts = 0;
  int finishes = 0;
  TaskHolder routine;

  Task<void> Run() {
    ++starts;
    co_await NextFrame();
    if (starts < 3) routine = Run();
    co_await NextFrame();
    ++finishes;
  }
};

}  // namespace

TEST_F(TaskLifetimeTest, ARoutineThatReplacesItselfInItsHolderEndsAtItsNextWait) {
  SelfRestarter& r = scene.CreateGameObject("r").AddComponent<SelfRestarter>();
  r.routine = r.Run();
  scene.RunFrames(10);
  EXPECT_EQ(r.starts, 3);
  EXPECT_EQ(r.finishes, 1) << "only the last one ran to its end";
  EXPECT_FALSE(r.routine.IsRunning());
  EXPECT_EQ(scene.System<TaskScheduler>().waitingCount(), 0u);
}
