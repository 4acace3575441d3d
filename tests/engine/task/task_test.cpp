/*
 * Checks how coroutine tasks behave when a scene's frames drive them: when they start and resume,
 * how long they wait, and how results, errors and cancellation reach whoever awaits them. Worker's
 * routines leave a trace in its steps vector, so the tests read the order of events from that list
 * after running a known number of frames. Frames advance time by 1/60 s, which turns delays into
 * frame counts: 100 ms is 6 frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/task/click_stream.h"
#include "engine/task/scheduler.h"

using namespace engine;

namespace {

class Worker : public Component {
 public:
  std::vector<int> steps;
  bool* destroyedFlag = nullptr;

  // Pushes each index before waiting, so steps tells how far it got: with n = 2 it holds 0 after
  // the call, 0 1 after one frame and 0 1 100 after two. The closing 100 marks a run that reached
  // its end.
  Task<void> CountFrames(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back(i);
      co_await NextFrame();
    }
    steps.push_back(100);
  }
  Task<int> Sleep(int ms) {
    co_await Delay(ms);
    co_return static_cast<int>(scene().time().frameCount);
  }
  Task<void> AwaitOther(Worker& other) {
    co_await other.CountFrames(3);
    steps.push_back(200);
  }
  Task<void> Fail() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  // Holds a reference to the caller's variable and reads it only after the wait, so the victim may
  // be assigned after this routine has started. The variable must outlive the routine. The second
  // wait makes it queue again during the pass that did the cancelling.
  Task<void> CancelNextFrame(Task<void>& victim) {
    co_await NextFrame();
    victim.Cancel();
    co_await NextFrame();
  }
  Task<void> Handle() {
    steps.push_back(1);
    co_await Delay(2000);
  }
};

class TaskTest : public ::testing::Test {
 protected:
  Worker& MakeWorker(const char* name = "w") { return scene.CreateGameObject(name).AddComponent<Worker>(); }
  Scene scene;
};

}  // namespace

TEST_F(TaskTest, StartsEagerlyAndResumesOncePerFrame) {
  Worker& w = MakeWorker();
  Task<void> t = w.CountFrames(2);
  EXPECT_EQ(w.steps, (std::vector<int>{0}));  // first step ran inside the call
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(w.steps, (std::vector<int>{0, 1}));
  EXPECT_FALSE(t.IsDone());
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(t.IsDone());
  EXPECT_EQ(w.steps.back(), 100);
}

TEST_F(TaskTest, DelayCountsScaledTime) {
  struct Case {
    float timeScale;
    int ms;
    uint64_t resumedOnFrame;
  };
  // At 60 frames a second, 100 ms needs 0.1 * 60 = 6 frames, and half that when time runs twice as
  // fast; 1000 ms at half speed needs 120. A delay of 0 still costs one frame.
  for (Case c : {Case{1.0f, 100, 6}, Case{2.0f, 100, 3}, Case{1.0f, 0, 1}, Case{0.5f, 1000, 120}}) {
    Scene local;
    local.time().timeScale = c.timeScale;
    Worker& w = local.CreateGameObject("w").AddComponent<Worker>();
    Task<int> t = w.Sleep(c.ms);
    local.RunFrames(200);
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), static_cast<int>(c.resumedOnFrame)) << "scale " << c.timeScale << " ms " << c.ms;
  }
}

TEST_F(TaskTest, WaitUntilTestsNowAndThenEachFrame) {
  Worker& w = MakeWorker();
  int tests = 0;
  bool open = false;
  auto waiter = [](Worker&, int& tests, bool& open) -> Task<void> {
    co_await WaitUntil([&] {
      ++tests;
      return open;
    });
  };
  Task<void> t = waiter(w, tests, open);
  // The condition is tested once inside the call, then once in each frame: 1 + 3 = 4 tests before
  // it opens.
  EXPECT_EQ(tests, 1);
  scene.RunFrames(3);
  EXPECT_EQ(tests, 4);
  open = true;
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(t.IsDone());
}

TEST_F(TaskTest, WhenAllCompletesWithTheLongest) {
  Worker& w = MakeWorker();
  Task<void> all = WhenAll(w.Sleep(1000), w.Sleep(500), w.CountFrames(2));
  // Sleep(1000) is the longest of the three and needs 60 frames, so after 59 the other two are
  // finished and the whole must still wait.
  scene.RunFrames(59);
  EXPECT_FALSE(all.IsDone());
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(all.IsDone());
}

TEST_F(TaskTest, DestroyedOwnerIsNeverResumedNorItsAwaiters) {
  Worker& worker = MakeWorker("worker");
  Worker& waiter = MakeWorker("waiter");
  Task<void> chain = waiter.AwaitOther(worker);
  scene.RunFrame(1.0f / 60);
  // The waiter itself stays alive; its routine is cancelled because the one it awaits ended with
  // the worker, so the 200 is not pushed.
  scene.Destroy(worker.gameObject());
  scene.RunFrames(5);  // worker's memory is gone after the first of these frames
  EXPECT_TRUE(chain.IsDone());
  EXPECT_TRUE(chain.IsCanceled());
  EXPECT_EQ(waiter.steps, std::vector<int>{});
  EXPECT_THROW(chain.Result(), TaskCanceled);
}

TEST_F(TaskTest, ForgottenErrorIsLoggedAndEndsOnlyThatRoutine) {
  log::LogCapture capture;
  Worker& w = MakeWorker();
  Forget(w.Fail());
  Task<void> other = w.CountFrames(2);
  scene.RunFrames(3);
  EXPECT_TRUE(capture.Contains("Unobserved task error: boom"));
  EXPECT_TRUE(other.IsDone());
  EXPECT_FALSE(other.IsFaulted());
}

TEST_F(TaskTest, AwaitedErrorReachesTheAwaiter) {
  Worker& w = MakeWorker();
  log::LogCapture capture;
  auto catcher = [](Worker& w, bool& caught) -> Task<void> {
    try {
      co_await w.Fail();
    } catch (const std::runtime_error&) {
      caught = true;
    }
  };
  bool caught = false;
  Forget(catcher(w, caught));
  scene.RunFrames(2);
  EXPECT_TRUE(caught);
  // An error that an awaiter receives counts as observed, so nothing is logged, unlike the
  // forgotten one.
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(TaskTest, ClickStreamHandlesOneClickAtATime) {
  Worker& w = MakeWorker();
  Event<> clicks;
  ClickStream stream(w, clicks, [&w] { return w.Handle(); });
  clicks.Invoke();
  clicks.Invoke();  // dropped: the first handler is still waiting its 2 s
  EXPECT_EQ(w.steps, std::vector<int>{1});
  EXPECT_TRUE(stream.busy());
  scene.RunFrames(120);
  EXPECT_FALSE(stream.busy());
  clicks.Invoke();
  EXPECT_EQ(w.steps, (std::vector<int>{1, 1}));
}

TEST_F(TaskTest, ClickStreamEndsWithItsOwner) {
  Worker& w = MakeWorker();
  Event<> clicks;
  ClickStream stream(w, clicks, [&w] { return w.Handle(); });
  clicks.Invoke();
  scene.Destroy(w.gameObject());
  scene.RunFrames(130);  // the running handler is cancelled, not resumed
  clicks.Invoke();       // and nothing starts for a dead owner
  EXPECT_FALSE(stream.busy());
}

TEST(TaskSceneTeardown, WaitingCoroutinesAreFreedWithTheScene) {
  auto scene = std::make_unique<Scene>();
  Worker& w = scene->CreateGameObject("w").AddComponent<Worker>();
  Forget(w.CountFrames(100));
  // Unlike the forgotten routine, this one has a handle that outlives the scene and must still
  // answer queries after the reset.
  Task<int> held = w.Sleep(10000);
  scene->RunFrame(1.0f / 60);
  scene.reset();  // under the sanitizer build this also proves no frame leaks or dangles
  EXPECT_TRUE(held.IsCanceled());
}

namespace {

class UpdateWaiter : public Component {
 public:
  std::vector<uint64_t> resumedOn;
  bool started = false;
  Task<void> WaitAFrame() {
    co_await NextFrame();
    resumedOn.push_back(scene().time().frameCount);
    // This wait begins while frame 2 is resuming routines, so even a zero delay goes to frame 3.
    co_await Delay(0);
    resumedOn.push_back(scene().time().frameCount);
  }

 protected:
  void Update() override {
    if (!started) {
      started = true;
      Forget(WaitAFrame());  // begun in Update of frame 1
    }
  }
};

}  // namespace

TEST(TaskFrameTest, AWaitBegunDuringAFrameIsServedOnALaterOne) {
  Scene scene;
  UpdateWaiter& w = scene.CreateGameObject("w").AddComponent<UpdateWaiter>();
  scene.RunFrames(4);
  EXPECT_EQ(w.resumedOn, (std::vector<uint64_t>{2, 3}));
}

// The next-frame list is served from its second buffer while resumed routines wait again in the
// first: one resumed earlier in the pass may cancel one later in it, which then never resumes,
// and the rest go on frame after frame, with room taken ahead or not.
TEST_F(TaskTest, ARoutineResumedFromTheNextFrameListMayCancelOneLaterInIt) {
  for (size_t reserved : {0u, 8u}) {
    Scene own;
    own.System<TaskScheduler>().ReserveNextFrame(reserved);
    Worker& w = own.CreateGameObject("w").AddComponent<Worker>();
    Worker& o = own.CreateGameObject("o").AddComponent<Worker>();
    // Declared empty first, because `first` must join the list ahead of the routine it will
    // cancel.
    Task<void> later;
    Task<void> first = w.CancelNextFrame(later);
    later = w.CountFrames(3);
    Task<void> other = o.CountFrames(2);
    own.RunFrame(1.0f / 60);
    EXPECT_TRUE(later.IsCanceled());
    // `later` had pushed 0 when it started; a 1 here would mean that it was resumed after its
    // cancel.
    EXPECT_EQ(w.steps, (std::vector<int>{0}));
    own.RunFrames(2);
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(o.steps, (std::vector<int>{0, 1, 100}));
    EXPECT_EQ(w.steps, (std::vector<int>{0}));
    EXPECT_EQ(own.System<TaskScheduler>().waitingCount(), 0u);
  }
}
