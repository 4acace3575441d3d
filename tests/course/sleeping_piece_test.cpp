// A sleeping piece rests: its Ball is not updated, its mesh instance and still trail are not looked
// at. Two scenes play the same thing with the shipped piece, one whose renderers sleep with their
// bodies and one whose renderers do not, and every frame's draw list must be the same in both
// through falling asleep, waking by contact, by teleport and by velocity, destruction, and a
// return to the pool with a reuse elsewhere.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "course/ball.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Does `action` in its first Update: after the frame's physics, before its drawing.
class UpdateAction : public engine::Component {
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    if (action) action();
    action = nullptr;
  }
};

class Twin {
 public:
  Twin(const engine::PrefabRef& piece, bool rests) : piece_(piece), rests_(rests) {
    // A view on the left half of the floor (540 x 960: x within 2.8125 of the camera).
    camera = &scene.CreateGameObject("camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({-3, 2, -10});
    camera->AddComponent<engine::Camera>().orthographicSize = 5.0f;
    GameObject& floor = scene.CreateGameObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 1});
    for (int i = 0; i < 6; ++i) Drop({-5.0f + 2.0f * static_cast<float>(i), 0.5f + 0.3f * static_cast<float>(i), 0});
  }
  GameObject& Drop(Vec3 at) {
    GameObject& o = engine::Instantiate(scene, piece_, at, engine::IdentityRotation());
    o.GetComponent<engine::MeshRenderer>()->sleepsWithBody = rests_;
    o.GetComponent<engine::TrailRenderer>()->sleepsWithBody = rests_;
    pieces.push_back(&o);
    return o;
  }
  void InUpdate(std::function<void()> action) { scene.CreateGameObject("actor").AddComponent<UpdateAction>().action = std::move(action); }
  Ball& ball(size_t i) const { return *pieces[i]->GetComponent<Ball>(); }
  engine::RigidBody& body(size_t i) const { return *pieces[i]->GetComponent<engine::RigidBody>(); }
  bool AllAsleep() const {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i]->activeInHierarchy() && !body(i).IsSleeping()) return false;
    }
    return true;
  }
  const engine::DrawList& list() { return scene.System<engine::RenderSystem>().drawList(); }

  engine::Scene scene;
  GameObject* camera = nullptr;
  std::vector<GameObject*> pieces;

 private:
  engine::PrefabRef piece_;
  bool rests_;
};

// The instances and the ribbons, byte for byte.
std::string Difference(const engine::DrawList& a, const engine::DrawList& b) {
  if (a.batches.size() != b.batches.size()) return "batches " + std::to_string(a.batches.size()) + " / " + std::to_string(b.batches.size());
  for (size_t i = 0; i < a.batches.size(); ++i) {
    if (a.batches[i].count != b.batches[i].count) return "instances in batch " + std::to_string(i);
    if (std::memcmp(a.batches[i].instances, b.batches[i].instances, a.batches[i].count * sizeof(engine::InstanceData)) != 0) {
      return "an instance in batch " + std::to_string(i);
    }
  }
  if (a.ribbons.size() != b.ribbons.size()) return "ribbon vertices " + std::to_string(a.ribbons.size()) + " / " + std::to_string(b.ribbons.size());
  if (std::memcmp(a.ribbons.data(), b.ribbons.data(), a.ribbons.size() * sizeof(engine::RibbonVertex)) != 0) return "a ribbon vertex";
  if (a.ribbonRuns.size() != b.ribbonRuns.size()) return "ribbon runs";
  for (size_t i = 0; i < a.ribbonRuns.size(); ++i) {
    const engine::RibbonRun &x = a.ribbonRuns[i], &y = b.ribbonRuns[i];
    if (x.first != y.first || x.count != y.count || x.z != y.z) return "ribbon run " + std::to_string(i);
  }
  return "";
}

class SleepingPieceTest : public ::testing::Test {
 protected:
  SleepingPieceTest()
      : shipped(std::string(TUMBIX_SOURCE_DIR) + "/assets"), piece(shipped.LoadPrefab("prefabs/ball")), resting(piece, true), plain(piece, false) {}

  // Does the same to both scenes.
  void Both(const std::function<void(Twin&)>& action) {
    action(resting);
    action(plain);
  }
  // Runs frames on both and compares what they drew, frame by frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      resting.scene.RunFrame(1.0f / 60.0f);
      plain.scene.RunFrame(1.0f / 60.0f);
      const std::string difference = Difference(resting.list(), plain.list());
      ASSERT_EQ(difference, "") << "frame " << resting.scene.time().frameCount;
    }
  }
  void UntilAsleep() {
    for (int i = 0; i < 600 && !resting.AllAsleep(); ++i) ASSERT_NO_FATAL_FAILURE(Frames(1));
    ASSERT_TRUE(resting.AllAsleep());
    ASSERT_TRUE(plain.AllAsleep());
    ASSERT_NO_FATAL_FAILURE(Frames(40));  // long enough for the still trails to renew their points
  }

  engine::Assets shipped;
  engine::PrefabRef piece;
  Twin resting, plain;
};

TEST_F(SleepingPieceTest, RestingPiecesDrawExactlyWhatAwakeOnesWouldThroughEveryWayOfWaking) {
  ASSERT_NO_FATAL_FAILURE(UntilAsleep());

  // The view moves over resting pieces: those it leaves go out of the picture, those it reaches
  // come in, and back.
  for (const float x : {3.0f, 0.0f, -3.0f}) {
    Both([x](Twin& t) { t.camera->transform().SetPosition({x, 2, -10}); });
    ASSERT_NO_FATAL_FAILURE(Frames(3));
  }

  // Woken by contact: a piece dropped on the first one.
  Both([](Twin& t) { t.Drop({-5, 3, 0}); });
  ASSERT_NO_FATAL_FAILURE(Frames(30));
  ASSERT_NO_FATAL_FAILURE(UntilAsleep());

  // By teleport and by a velocity (from an Update: they show in the same frame), by destruction
  // and by a return to the pool and a reuse elsewhere.
  Both([](Twin& t) { t.InUpdate([&t] { t.body(1).Teleport({-2, 2, 0}, engine::IdentityRotation()); }); });
  ASSERT_NO_FATAL_FAILURE(Frames(2));
  Both([](Twin& t) { t.InUpdate([&t] { t.body(2).SetVelocity({0, 4, 0}); }); });
  ASSERT_NO_FATAL_FAILURE(Frames(2));
  Both([](Twin& t) { t.scene.Destroy(t.pieces[3]); });
  ASSERT_NO_FATAL_FAILURE(Frames(2));
  Both([](Twin& t) { t.pieces[4]->SetActive(false); });
  ASSERT_NO_FATAL_FAILURE(Frames(10));
  Both([](Twin& t) {
    t.pieces[4]->transform().SetPosition({6, 4, 0});
    t.pieces[4]->SetActive(true);
  });
  ASSERT_NO_FATAL_FAILURE(Frames(60));
  Both([](Twin& t) { t.pieces.erase(t.pieces.begin() + 3); });
  ASSERT_NO_FATAL_FAILURE(UntilAsleep());

  // What resting means: a sleeping piece moved by hand from an Update (after the frame's physics)
  // rather than by Teleport is drawn at its new place once the next step has carried its body
  // along. Moved between frames, it is carried along before it is drawn.
  Both([](Twin& t) { t.pieces[0]->transform().SetPosition({-5, 1, 0}); });
  ASSERT_NO_FATAL_FAILURE(Frames(2));
  ASSERT_NO_FATAL_FAILURE(UntilAsleep());
  Both([](Twin& t) { t.InUpdate([&t] { t.pieces[1]->transform().SetPosition({-3, 1, 0}); }); });
  resting.scene.RunFrame(1.0f / 60.0f);
  plain.scene.RunFrame(1.0f / 60.0f);
  EXPECT_NE(Difference(resting.list(), plain.list()), "") << "the resting instance stands for this frame";
  // Its trail starts a frame later; once that first point has expired the two agree again.
  resting.scene.RunFrames(20);
  plain.scene.RunFrames(20);
  ASSERT_NO_FATAL_FAILURE(Frames(30));
}

// The Ball of a sleeping piece is not updated, but a trail delay started on it still runs out on
// time; a woken piece keeps its speed limits from the first frame.
TEST_F(SleepingPieceTest, ASleepingPiecesTrailDelayRunsOutAndItsLimitsHoldOnceItWakes) {
  ASSERT_NO_FATAL_FAILURE(UntilAsleep());
  Both([](Twin& t) { t.ball(0).StartTrailDelay(); });
  int frames = 0;
  while (!resting.ball(0).trailRenderer()->emitting && frames < 120) {
    ASSERT_NO_FATAL_FAILURE(Frames(1));
    ++frames;
    ASSERT_EQ(resting.ball(0).trailRenderer()->emitting, plain.ball(0).trailRenderer()->emitting);
  }
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  EXPECT_TRUE(resting.body(0).IsSleeping());

  Both([](Twin& t) { t.body(5).SetVelocity({9, 0, 0}); });
  ASSERT_NO_FATAL_FAILURE(Frames(1));
  EXPECT_LE(resting.body(5).velocity().x, Ball::kMaxSideSpeed);
  EXPECT_EQ(resting.body(5).velocity(), plain.body(5).velocity());
}

}  // namespace
