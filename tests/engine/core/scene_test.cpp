#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string label = "r") : label(std::move(label)) {}
  std::string label;
  std::function<void(Recorder&)> onUpdate;

 protected:
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override {
    g_calls.push_back(label + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class Other : public Component {};

// An Update that comes from a base between it and Component, and one that is public.
class LateRecorder : public Recorder {
 public:
  using Recorder::Recorder;
};
class PublicUpdate : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// What FindObjectOfType<Other> gave in its OnDestroy.
class FindOnDestroy : public Component {
 public:
  bool ran = false;
  Other* seen = nullptr;

 protected:
  void OnDestroy() override {
    ran = true;
    seen = scene().FindObjectOfType<Other>();
  }
};

// Records its pause calls; `onPause` runs after.
class PauseHook : public Component {
 public:
  explicit PauseHook(std::string label) : label(std::move(label)) {}
  std::string label;
  std::function<void()> onPause;

 protected:
  void OnApplicationPause(bool paused) override {
    g_calls.push_back(label + (paused ? ".Pause" : ".Resume"));
    if (onPause) onPause();
  }
};

// Records its OnEnable like a Recorder, then runs `onEnable`.
class EnableHook : public Component {
 public:
  explicit EnableHook(std::string label) : label(std::move(label)) {}
  std::string label;
  std::function<void()> onEnable;

 protected:
  void OnEnable() override {
    g_calls.push_back(label + ".OnEnable");
    if (onEnable) onEnable();
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // The labels of the components updated in one more frame, in their order.
  std::string UpdatedInAFrame() {
    g_calls.clear();
    scene.RunFrame(1.0f / 60);
    std::string order;
    for (const std::string& call : g_calls) order += call.substr(0, call.find('.')) + " ";
    return order;
  }
  Scene scene;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(SceneTest, LifecycleRunsInFrameOrderAndNewObjectsJoinNextFrame) {
  GameObject& a = scene.CreateGameObject("a");
  a.AddComponent<Recorder>("a").onUpdate = [&](Recorder& self) {
    if (scene.time().frameCount == 1) scene.CreateGameObject("b").AddComponent<Recorder>("b");
  };
  EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtOnceAndRefsGoNull) {
  GameObject& parent = scene.CreateGameObject("parent");
  GameObject& child = scene.CreateGameObject("child", &parent.transform());
  auto& recorder = child.AddComponent<Recorder>("c");
  Ref<Recorder> ref = &recorder;
  Ref<GameObject> childRef = &child;
  scene.RunFrame(1.0f / 60);
  g_calls.clear();

  scene.Destroy(parent);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(scene.Find("parent"), nullptr);
  scene.Destroy(parent);  // a second destroy is a no-op
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(scene.objectCount(), 0u);
  EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(SceneTest, DestroyingOwnObjectDuringUpdateIsSafe) {
  GameObject& a = scene.CreateGameObject("a");
  a.AddComponent<Recorder>("a").onUpdate = [&](Recorder& self) { scene.Destroy(self.gameObject()); };
  scene.CreateGameObject("b").AddComponent<Recorder>("b");
  scene.RunFrames(2);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Update"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Update"), 2);
}

TEST_F(SceneTest, ObjectsSwitchedOffBeforeTheirFirstFrameStartOnceWhenTheyAreBack) {
  auto made = [&](const char* name) -> GameObject& {
    GameObject& o = scene.CreateGameObject(name);
    o.AddComponent<Recorder>(name);
    return o;
  };
  made("a");
  GameObject& b = made("b");
  GameObject& c = made("c");
  c.SetActive(false);  // c and then b leave the end of the queue of Starts ...
  b.SetActive(false);
  c.SetActive(true);  // ... c comes back
  scene.Destroy(made("d"));
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"a.Start", "c.Start", "a.Update", "c.Update"}));

  b.SetActive(true);
  b.SetActive(false);
  b.SetActive(true);
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"b.Start", "a.Update", "b.Update", "c.Update"}));
}

// A Start that switches off a component queued behind it in the same frame, and brings in new
// ones (one switched off again at once): the one switched off is not started, the new ones wait
// for the next frame, and each starts once when it is back.
TEST_F(SceneTest, StartsThatChangeTheQueueWhileItRuns) {
  struct StartHook : Component {
    std::function<void()> onStart;
    void Start() override { onStart(); }
  };
  GameObject* e = nullptr;
  StartHook& hook = scene.CreateGameObject("a").AddComponent<StartHook>();
  scene.CreateGameObject("b").AddComponent<Recorder>("b");
  GameObject& c = scene.CreateGameObject("c");
  c.AddComponent<Recorder>("c");
  hook.onStart = [&] {
    c.SetActive(false);
    e = &scene.CreateGameObject("e");
    e->AddComponent<Recorder>("e");
    GameObject& f = scene.CreateGameObject("f");
    f.AddComponent<Recorder>("f");
    f.SetActive(false);
  };
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "e.Awake", "e.OnEnable", "f.Awake", "f.OnEnable", "f.OnDisable", "b.Start", "b.Update"}));
  c.SetActive(true);
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"e.Start", "c.Start", "b.Update", "c.Update", "e.Update"}));
}

TEST_F(SceneTest, UpdatesKeepTheirOrderBesideComponentsWithoutOneAsObjectsComeAndGo) {
  GameObject& a = scene.CreateGameObject("a");
  a.AddComponent<Recorder>("a");
  GameObject& b = scene.CreateGameObject("b");
  b.AddComponent<Other>();
  b.AddComponent<Recorder>("b");
  scene.CreateGameObject("c").AddComponent<Other>();
  scene.CreateGameObject("d").AddComponent<Recorder>("d");
  scene.RunFrames(2);
  scene.Destroy(a);  // the frame's end closes the gap: every entry moves
  b.SetActive(false);
  scene.RunFrame(1.0f / 60);
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  b.SetActive(true);
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"d.Update", "b.OnEnable", "b.Update", "d.Update"}));
}

// Twenty components, so that whole groups of eight entries are skipped and others read one by one:
// sleeping, switched-off and update-less ones are passed over, the rest update in creation order,
// and a sleeper switched off and on again updates as before.
TEST_F(SceneTest, SleepingAndSwitchedOffComponentsAreSkippedAndTheRestKeepTheirOrder) {
  std::vector<Recorder*> r;
  for (int i = 0; i < 20; ++i) {
    GameObject& o = scene.CreateGameObject("o" + std::to_string(i));
    if (i % 3 == 0) o.AddComponent<Other>();
    r.push_back(&o.AddComponent<Recorder>(std::to_string(i)));
  }
  scene.RunFrame(1.0f / 60);
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19}) scene.SetUpdateSleeping(*r[i], true);
  r[14]->gameObject().SetActive(false);
  r[16]->SetEnabled(false);
  EXPECT_EQ(UpdatedInAFrame(), "13 15 17 18 ");
  scene.SetUpdateSleeping(*r[2], false);
  r[14]->gameObject().SetActive(true);
  r[19]->SetEnabled(false);
  r[19]->SetEnabled(true);
  r[18]->onUpdate = [&](Recorder&) { scene.SetUpdateSleeping(*r[18], true); };  // from its own Update
  EXPECT_EQ(UpdatedInAFrame(), "2 13 14 15 17 18 19 ");
  EXPECT_EQ(UpdatedInAFrame(), "2 13 14 15 17 19 ");
}

// Over a thousand components, most asleep, so that whole runs of them are passed over: one woken
// by an Update further on updates in that frame, one before it from the next frame on, and a
// sleeper woken after the frame's end closed the gaps of destroyed objects updates again.
TEST_F(SceneTest, ComponentsWokenAmongThousandsOfSleepersUpdateInCreationOrder) {
  constexpr int kCount = 1100;
  std::vector<Recorder*> r;
  std::vector<GameObject*> objects;
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(&scene.CreateGameObject("o"));
    r.push_back(&objects.back()->AddComponent<Recorder>(std::to_string(i)));
  }
  scene.RunFrame(1.0f / 60);
  for (int i = 0; i < kCount; ++i) {
    if (i != 5 && i != 700) scene.SetUpdateSleeping(*r[i], true);
  }
  EXPECT_EQ(UpdatedInAFrame(), "5 700 ");
  r[700]->onUpdate = [&](Recorder&) {
    scene.SetUpdateSleeping(*r[900], false);
    scene.SetUpdateSleeping(*r[1099], false);
    scene.SetUpdateSleeping(*r[3], false);
  };
  EXPECT_EQ(UpdatedInAFrame(), "5 700 900 1099 ");
  r[700]->onUpdate = nullptr;
  scene.SetUpdateSleeping(*r[900], true);
  EXPECT_EQ(UpdatedInAFrame(), "3 5 700 1099 ");
  for (int i = 0; i < 600; i += 2) scene.Destroy(*objects[static_cast<size_t>(i)]);
  scene.SetUpdateSleeping(*r[5], true);
  EXPECT_EQ(UpdatedInAFrame(), "3 700 1099 ");
  scene.SetUpdateSleeping(*r[1001], false);
  scene.SetUpdateSleeping(*r[601], false);
  EXPECT_EQ(UpdatedInAFrame(), "3 601 700 1001 1099 ");
}

TEST_F(SceneTest, RefsTakenAfterDestroyStayNullAndAReusedSlotIsNotTheOldObject) {
  GameObject& first = scene.CreateGameObject("first");
  Ref<GameObject> before = &first;
  const uint32_t slot = first.slot();
  const uint32_t generation = first.generation();
  scene.Destroy(first);
  Ref<GameObject> after = &first;  // its memory lives until the frame ends
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(first.generation(), generation);
  scene.RunFrame(1.0f / 60);

  GameObject& second = scene.CreateGameObject("second");
  ASSERT_EQ(second.slot(), slot);  // the freed slot is taken again
  EXPECT_NE(second.generation(), generation);
  Ref<GameObject> now = &second;
  EXPECT_EQ(now.Get(), &second);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(after, nullptr);
}

TEST_F(SceneTest, ClonesShareNamesAndTagsAndEachChangesOnlyItsOwn) {
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 3; ++i) {
    pieces.push_back(&scene.CreateGameObject("Ball"));
    pieces.back()->SetTag("Ball");
  }
  GameObject& plain = scene.CreateGameObject();
  EXPECT_EQ(plain.name(), "GameObject");
  EXPECT_EQ(plain.tag(), "Untagged");
  EXPECT_EQ(&pieces[0]->name(), &pieces[2]->name());  // one text for all of them
  EXPECT_EQ(&pieces[0]->tag(), &pieces[1]->tag());

  pieces[1]->SetName("Ruby");
  pieces[1]->SetTag("");
  EXPECT_EQ(pieces[0]->name(), "Ball");
  EXPECT_EQ(pieces[1]->name(), "Ruby");
  EXPECT_EQ(pieces[1]->tag(), "");
  EXPECT_TRUE(pieces[2]->CompareTag("Ball"));
  EXPECT_FALSE(pieces[1]->CompareTag("Ball"));

  // Once every holder is gone the text is made anew, and still reads the same.
  for (GameObject* p : pieces) scene.Destroy(*p);
  scene.RunFrame(1.0f / 60);
  GameObject& again = scene.CreateGameObject("Ball");
  again.SetTag("Ball");
  EXPECT_EQ(again.name(), "Ball");
  EXPECT_EQ(scene.FindGameObjectsWithTag("Ball"), std::vector<GameObject*>{&again});
}

TEST_F(SceneTest, FindObjectOfTypeSeesActiveOnlyInCreationOrder) {
  GameObject& first = scene.CreateGameObject("first");
  first.AddComponent<Other>();
  GameObject& second = scene.CreateGameObject("second");
  Other& secondOther = second.AddComponent<Other>();
  first.SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Other>(), &secondOther);
  first.SetActive(true);
  EXPECT_EQ(scene.FindObjectOfType<Other>(), first.GetComponent<Other>());

  first.SetTag("Ball");
  second.SetTag("Ball");
  second.SetActive(false);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Ball"), std::vector<GameObject*>{&first});
}

TEST_F(SceneTest, OnlyComponentsWithAnUpdateOfTheirOwnAreUpdated) {
  EXPECT_FALSE(Component::OverridesUpdate<Other>());
  EXPECT_FALSE(Component::OverridesUpdate<PauseHook>());
  EXPECT_TRUE(Component::OverridesUpdate<Recorder>());      // protected
  EXPECT_TRUE(Component::OverridesUpdate<LateRecorder>());  // from its base
  EXPECT_TRUE(Component::OverridesUpdate<PublicUpdate>());
  // A component with neither an Update nor a Start of its own skips the Start queue.
  EXPECT_FALSE(Component::OverridesStart<Other>());
  EXPECT_FALSE(Component::OverridesStart<PublicUpdate>());
  EXPECT_TRUE(Component::OverridesStart<Recorder>());
  EXPECT_TRUE(Component::OverridesStart<LateRecorder>());
  GameObject& o = scene.CreateGameObject("o");
  o.AddComponent<Other>();
  o.AddComponent<LateRecorder>("late");
  PublicUpdate& plain = o.AddComponent<PublicUpdate>();
  scene.RunFrames(2);
  EXPECT_EQ(g_calls, (Calls{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.Update"}));
  EXPECT_EQ(plain.updates, 2);
}

// A component added at run time to an older object is newer than the components of the objects
// made since: it updates after theirs, and the queries and pauses meet it after them.
TEST_F(SceneTest, AComponentAddedLaterToAnOlderObjectComesAfterNewerObjectsComponents) {
  GameObject& older = scene.CreateGameObject("older");
  older.AddComponent<Recorder>("a");
  GameObject& newer = scene.CreateGameObject("newer");
  newer.AddComponent<Recorder>("b");
  Other& newerOther = newer.AddComponent<Other>();
  newer.AddComponent<PauseHook>("newer");
  scene.RunFrame(1.0f / 60);
  g_calls.clear();
  older.AddComponent<Recorder>("c");
  Other& olderOther = older.AddComponent<Other>();
  PauseHook& olderPause = older.AddComponent<PauseHook>("older");
  EXPECT_EQ(g_calls, (Calls{"c.Awake", "c.OnEnable"}));
  g_calls.clear();
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"c.Start", "a.Update", "b.Update", "c.Update"}));

  EXPECT_EQ(scene.FindObjectOfType<Other>(), &newerOther);
  EXPECT_EQ(scene.FindObjectsOfType<Other>(), (std::vector<Other*>{&newerOther, &olderOther}));
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 3u);
  newer.SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Other>(), &olderOther);
  newer.SetActive(true);

  g_calls.clear();
  scene.SendApplicationPause(true);
  EXPECT_EQ(g_calls, (Calls{"newer.Pause", "older.Pause"}));
  // A hook that destroys a component not yet called: it is not called.
  newer.GetComponent<PauseHook>()->onPause = [&] { older.RemoveComponent(olderPause); };
  g_calls.clear();
  scene.SendApplicationPause(false);
  EXPECT_EQ(g_calls, (Calls{"newer.Resume"}));

  // Removed alone, or with its object, a component leaves the queries at once, even for the
  // hooks of its object's end.
  older.RemoveComponent(olderOther);
  EXPECT_EQ(scene.FindObjectsOfType<Other>(), std::vector<Other*>{&newerOther});
  FindOnDestroy& finder = newer.AddComponent<FindOnDestroy>();
  g_calls.clear();
  scene.Destroy(newer);
  EXPECT_TRUE(finder.ran);
  EXPECT_EQ(finder.seen, nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Other>(), nullptr);
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"b.OnDisable", "b.OnDestroy", "a.Update", "c.Update"}));
}

TEST_F(SceneTest, ActivationFollowsTheHierarchy) {
  GameObject& parent = scene.CreateGameObject("parent");
  parent.SetActive(false);
  GameObject& child = scene.CreateGameObject("child", &parent.transform());
  child.AddComponent<Recorder>("c");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(g_calls.empty());  // no Awake while inactive
  scene.RunFrame(1.0f / 60);
  EXPECT_TRUE(g_calls.empty());
  parent.SetActive(true);
  scene.RunFrame(1.0f / 60);
  EXPECT_EQ(g_calls, (Calls{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
  g_calls.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "c.OnEnable"}));
}

// Depth first, in child order; a hook that moves an object on the way leaves the walk under way
// as it was, and nothing is switched twice.
TEST_F(SceneTest, ActivationWalksANestedTreeThatAHookReshapes) {
  GameObject& root = scene.CreateGameObject("root");
  root.SetActive(false);
  GameObject& a = scene.CreateGameObject("a", &root.transform());
  a.AddComponent<Recorder>("a");
  GameObject& a1 = scene.CreateGameObject("a1", &a.transform());
  GameObject& a2 = scene.CreateGameObject("a2", &a.transform());
  a2.AddComponent<Recorder>("a2");
  GameObject& b = scene.CreateGameObject("b", &root.transform());
  b.AddComponent<Recorder>("b");
  scene.CreateGameObject("b1", &b.transform()).AddComponent<Recorder>("b1");
  a1.AddComponent<EnableHook>("a1").onEnable = [&] { b.transform().SetParent(&a2.transform()); };
  g_calls.clear();
  root.SetActive(true);
  EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable", "b1.Awake", "b1.OnEnable"}));
  EXPECT_EQ(scene.Find("root/a/a2/b/b1")->activeInHierarchy(), true);
  g_calls.clear();
  root.SetActive(false);
  EXPECT_EQ(g_calls, (Calls{"a.OnDisable", "a2.OnDisable", "b.OnDisable", "b1.OnDisable"}));
}

TEST_F(SceneTest, BuildDefersAwakeUntilTheTreeIsComplete) {
  scene.BeginBuild();
  GameObject& root = scene.CreateGameObject("root");
  root.AddComponent<Recorder>("root");
  GameObject& leaf = scene.CreateGameObject("leaf", &root.transform());
  leaf.AddComponent<Recorder>("leaf");
  EXPECT_TRUE(g_calls.empty());
  scene.EndBuild();
  EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "leaf.Awake", "leaf.OnEnable"}));
  EXPECT_EQ(scene.Find("root/leaf"), &leaf);
}

TEST_F(SceneTest, TransformWorldAndLocalSpaces) {
  GameObject& parent = scene.CreateGameObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = scene.CreateGameObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 1, 0});
  EXPECT_EQ(child.transform().position(), Vec3(12, 2, 0));
  child.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(child.transform().localPosition(), Vec3(-5, 0, 0));
  uint32_t before = child.transform().version();
  parent.transform().SetPosition({0, 0, 0});
  EXPECT_GT(child.transform().version(), before);
  child.transform().SetParent(nullptr);  // keeps its world pose
  EXPECT_EQ(child.transform().position(), Vec3(-10, 0, 0));
  EXPECT_EQ(child.transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(SceneTest, TimeScaleScalesDeltaButNotUnscaled) {
  scene.time().timeScale = 2.0f;
  scene.RunFrame(0.5f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 2.0f / 3.0f);  // a stall counts as a third of a second
  scene.RunFrame(0.1f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.2f);
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime, 0.1f);
}

TEST(LogCaptureTest, CollectsErrorLines) {
  log::LogCapture capture;
  log::Debug("not an error {}", 1);
  log::Error("{} is nothing", "StageSetting");
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"StageSetting is nothing"});
}

namespace {

// Systems that work in some of the frame's phases, recording each call.
struct PhaseLog {
  std::vector<std::string> calls;
};
class TasksAndRender : public SceneSystem {
 public:
  explicit TasksAndRender(Scene&) {}
  PhaseLog* log = nullptr;
  void OnTasks() override {
    log->calls.push_back("a.Tasks");
    if (makeDuringTasks) makeDuringTasks();
  }
  void OnRender() override { log->calls.push_back("a.Render"); }
  std::function<void()> makeDuringTasks;
};
class InputAndTasks : public SceneSystem {
 public:
  explicit InputAndTasks(Scene&) {}
  PhaseLog* log = nullptr;
  void OnInput() override {
    if (log != nullptr) log->calls.push_back("b.Input");
  }
  void OnTasks() override {
    if (log != nullptr) log->calls.push_back("b.Tasks");
  }
};

}  // namespace

TEST(SceneSystemTest, EachPhaseCallsItsSystemsInCreationOrderFrameAfterFrame) {
  Scene scene;
  PhaseLog log;
  TasksAndRender& a = scene.System<TasksAndRender>();
  a.log = &log;
  // Made during a's Tasks in the first frame: it joins that phase at once, after a.
  a.makeDuringTasks = [&] {
    scene.System<InputAndTasks>().log = &log;
    a.makeDuringTasks = nullptr;
  };
  scene.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Tasks", "b.Tasks", "a.Render"}));
  // Later frames, once the phases each has no part in are known: the same calls, every frame.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    log.calls.clear();
    scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b.Input", "a.Tasks", "b.Tasks", "a.Render"}));
  }
}
