#pragma once
// The frame benchmark's pour stage on plain Box2D: the same bodies as the game's world (copied
// from it: the same shapes, friction, filters, solver iterations, quiet-pile sleep), doing after
// each step what the game must do too: capping speeds as the pieces do, copying the poses of
// awake pieces out, making a copy one unit below a piece that enters an Up box for the first time,
// removing pieces entering the cap. Before the cut it can take over the game's pile (CopyPile),
// and at the cut the rope's two halves as they hang in the game's world (CutRope).

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/support/world_census.h"
#include "engine/core/math.h"
#include "engine/physics/pile_freeze.h"
#include "engine/physics/quiet_sleep.h"

namespace engine {
class Collider;
}

namespace bench {

// What a piece keeps beside its body that the plain side copies with the pile: the Up boxes it
// has passed (bit 1 the first, bit 2 the second) and its quiet clock.
struct PieceState {
  unsigned flags = 0;
  engine::physics_detail::QuietClock clock;
};

// Memory written before each plain frame (--evict-before-plain), one byte a cache line.
class Eviction {
 public:
  void Resize(size_t bytes) { bytes_.assign(bytes, 0); }
  size_t size() const { return bytes_.size(); }
  void Run() {
    ++round_;
    for (size_t i = 0; i < bytes_.size(); i += 64) bytes_[i] = round_;
  }

 private:
  std::vector<char> bytes_;
  char round_ = 0;
};

class PlainSide final : public b2ContactListener {
 public:
  struct Settings {
    bool quietSleep = true;  // islands fall asleep as the game's quiet-pile sleep has them
    bool freeze = true;  // the quiet inside of a big pile frozen as the game's world has it
    bool readAhead = false;  // the world read through before each step, as the game's is
    Eviction* eviction = nullptr;  // run before each frame, outside its timing
  };

  // The course copied from the game's world (its bodies that are not pieces), and a piece's
  // body and shape taken from the game's first piece; room for `capacity` pieces.
  PlainSide(b2World& game, int capacity, const Settings& settings);

  void HandOut(const std::vector<engine::Vec3>& positions);
  // The pile the game's world holds now becomes ours (see the definition); `stateOf` tells a
  // piece's body there and what the piece keeps beside it.
  PileCopy CopyPile(const b2World& game, int handedOut, bool (*stateOf)(const b2Body&, PieceState&));

  void BeforeFrame() {
    if (settings_.eviction != nullptr) settings_.eviction->Run();
  }
  void AfterFrame() {}
  void Frame();

  // The intact rope goes, and the two halves hanging in the game's world after its cut come in
  // as they are there (bodies, fixtures, the joints between them and to the course), given
  // quiet clocks as the game's bodies have.
  void CutRope(b2World& game, bool (*isPiece)(const b2Body&));
  // The game switches the halves' colliders off a while after the cut; so does this side, at the
  // end of the same frame after the cut (known once the game has run it).
  void DropRopeCollidersAt(int framesAfterCut) { ropeCollidersGoneAt_ = framesAfterCut; }

  Whereabouts Count() const;
  int HandedOut() const { return static_cast<int>(pieces_.size()); }
  const b2World& world() const { return world_; }
  double StepMs() const { return world_.GetProfile().step; }
  Census TakeCensus() const;
  const engine::physics_detail::PileFreeze& freeze() const { return freeze_; }

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override {
    if (settings_.freeze) freeze_.ContactEnded(*contact, ClockOf);
  }

 private:
  static constexpr float kMaxSpeed = 20.0f;
  static constexpr unsigned kRopeFlag = 1u << 31;  // an entry of the rope's halves, not a piece

  // What a trigger does to a piece entering it.
  enum class Role : uintptr_t { None, Cap, Up1, Up2, Line, Rope };
  struct Piece {
    b2Body* body = nullptr;
    unsigned flags = 0;
    float x = 0, y = 0, angle = 0;
    engine::physics_detail::QuietClock clock;
    const b2MassData* mass = nullptr;  // a piece's, given back as it thaws
  };
  struct Entry {
    Role role;
    Piece* piece;
  };
  using FixtureMap = std::unordered_map<const b2Fixture*, const b2Fixture*>;

  static Role RoleOf(const engine::Collider& c);
  static engine::physics_detail::QuietClock* ClockOf(b2Body& body) {
    auto* piece = reinterpret_cast<Piece*>(body.GetUserData().pointer);
    return piece != nullptr ? &piece->clock : nullptr;
  }
  static void MassOf(b2Body& body) {
    const auto* piece = reinterpret_cast<const Piece*>(body.GetUserData().pointer);
    if (piece != nullptr && piece->mass != nullptr) body.SetMassData(piece->mass);
  }
  b2Body* CopyBody(const b2Body& body, Piece& entry, bool awake);
  void WidenBoxes(const b2World& game, b2Body& copy, const FixtureMap& modelOf);
  // Box2D's id of a shape's box: a fixture hands out its proxy's first member, the shape's tight box.
  static int32 ProxyId(const b2Fixture& f, int child) { return reinterpret_cast<const b2FixtureProxy*>(&f.GetAABB(child))->proxyId; }
  static void MapFixtures(const b2Body& body, const b2Body& copy, FixtureMap& modelOf);
  int WarmStart(const b2World& game, const FixtureMap& modelOf);
  static b2FixtureDef FixtureLike(const b2Fixture& f);
  void Spawn(b2Vec2 position, unsigned flags);
  void DropRopeColliders();
  void Enter(const Entry& e);

  Settings settings_;
  b2World world_;
  // A piece's body and shape, as the game's first piece had them.
  b2MassData pieceMass_{};
  b2CircleShape pieceShape_;
  b2FixtureDef pieceFixture_;
  float pieceLinearDamping_ = 0.0f, pieceAngularDamping_ = 0.0f;
  std::vector<b2Body*> rope_;
  std::vector<std::pair<const b2Body*, b2Body*>> copies_;  // the game's bodies that are not pieces, and ours
  std::vector<Piece> halves_;  // the cut rope's bodies, after the cut
  int framesSinceCut_ = -1;
  int ropeCollidersGoneAt_ = -1;
  std::vector<Piece> pieces_;
  std::vector<Entry> began_;
  engine::physics_detail::QuietSleep sleep_;
  engine::physics_detail::PileFreeze freeze_;
  int courseBodies_ = 0;  // bodies of the course, copied from the game's world: the rest are in play
  int inBottle_ = 0;
};

}  // namespace bench
