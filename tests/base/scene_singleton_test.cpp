/*
 * Checks how a scene singleton finds, keeps and replaces its instance. Each test builds its own
 * scene and calls Instance, which searches the active objects, remembers a hit, and searches again
 * once that object is destroyed. Log captures show what a failed access reports. No test clears
 * the slot, so they rely on objects of an earlier scene no longer counting.
 */
#include "base/scene_singleton.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

// Two types without members of their own are enough to show separate slots and separate names in
// the log.
class Lamp : public SceneSingleton<Lamp> {};
class Clock : public SceneSingleton<Clock> {};

TEST(SceneSingletonTest, MissingInstanceLogsItsNameAndIsEmptyUntilOneIsActive) {
  engine::Scene scene;
  engine::log::LogCapture log;
  EXPECT_EQ(Lamp::Instance(), nullptr);
  EXPECT_EQ(Lamp::Instance(), nullptr);
  EXPECT_EQ(log.Count("Lamp is nothing"), 2u) << "every failed access logs again";

  Lamp& lamp = scene.CreateGameObject("Lamp").AddComponent<Lamp>();
  EXPECT_EQ(Lamp::Instance(), &lamp);
  EXPECT_EQ(log.Count("Lamp is nothing"), 2u);
}

TEST(SceneSingletonTest, DestroyedInstanceIsReplacedByTheNextActiveOne) {
  engine::Scene scene;
  engine::GameObject& first = scene.CreateGameObject("First");
  first.AddComponent<Lamp>();
  // This access fills the slot, so the test goes on with a stale slot and not merely an empty one.
  ASSERT_EQ(Lamp::Instance(), first.GetComponent<Lamp>());

  scene.Destroy(first);
  Lamp& second = scene.CreateGameObject("Second").AddComponent<Lamp>();
  EXPECT_EQ(Lamp::Instance(), &second);
}

TEST(SceneSingletonTest, TheSlotKeepsWhatItFoundUntilThatIsDestroyed) {
  engine::Scene scene;
  engine::GameObject& first = scene.CreateGameObject("First");
  Lamp& a = first.AddComponent<Lamp>();
  Lamp& b = scene.CreateGameObject("Second").AddComponent<Lamp>();
  // Both lamps are active here, so the slot has to hold a before a is switched off.
  ASSERT_EQ(Lamp::Instance(), &a);
  // A search would now find b (a is inactive); the slot still holds a.
  first.SetActive(false);
  ASSERT_EQ(scene.FindObjectOfType<Lamp>(), &b);
  EXPECT_EQ(Lamp::Instance(), &a) << "the slot answers without searching";
  scene.Destroy(first);
  EXPECT_EQ(Lamp::Instance(), &b) << "a stale slot searches again";
}

TEST(SceneSingletonTest, InactiveObjectsAreNotFound) {
  engine::Scene scene;
  engine::log::LogCapture log;
  engine::GameObject& hidden = scene.CreateGameObject("Hidden");
  hidden.AddComponent<Lamp>();
  hidden.SetActive(false);
  EXPECT_EQ(Lamp::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("Lamp is nothing"));

  engine::GameObject& parent = scene.CreateGameObject("Parent");
  parent.SetActive(false);
  // The child itself stays active; its parent alone keeps it from being found.
  scene.CreateGameObject("Child", &parent.transform()).AddComponent<Lamp>();
  EXPECT_EQ(Lamp::Instance(), nullptr) << "an object under an inactive parent is inactive too";
}

TEST(SceneSingletonTest, SlotsOfDifferentTypesAreIndependent) {
  engine::Scene scene;
  Lamp& lamp = scene.CreateGameObject("Lamp").AddComponent<Lamp>();
  ASSERT_EQ(Lamp::Instance(), &lamp);
  // The capture starts after the lamp was found, so a message naming Lamp could come only from the
  // accesses below.
  engine::log::LogCapture log;
  EXPECT_EQ(Clock::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("Clock is nothing"));
  EXPECT_FALSE(log.Contains("Lamp"));
  Clock& clock = scene.CreateGameObject("Clock").AddComponent<Clock>();
  EXPECT_EQ(Clock::Instance(), &clock);
  EXPECT_EQ(Lamp::Instance(), &lamp);
}

}  // namespace
