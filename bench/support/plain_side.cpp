#include "bench/support/plain_side.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "bench/support/pour_stage.h"
#include "course/ball.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/read_ahead.h"

namespace bench {
namespace {
constexpr float kDelta = PourStage::kDelta;
}  // namespace

PlainSide::Role PlainSide::RoleOf(const engine::Collider& c) {
  const std::string path = c.gameObject().path();
  const auto has = [&](const char* part) { return path.find(part) != std::string::npos; };
  if (has("/Rope/Intact/")) return Role::Rope;
  if (!c.isTrigger()) return Role::None;
  if (has("/Cap")) return Role::Cap;
  if (has("/UpBox1")) return Role::Up1;
  if (has("/UpBox2")) return Role::Up2;
  if (has("/Line")) return Role::Line;
  return Role::None;
}

// The course copied from the game's world (its bodies that are not pieces), and a piece's
// body and shape taken from the game's first piece.
PlainSide::PlainSide(b2World& game, int capacity, const Settings& settings) : settings_(settings), world_(game.GetGravity()) {
  world_.SetAllowSleeping(true);
  world_.SetContinuousPhysics(false);
  world_.SetContactListener(this);
  pieces_.reserve(static_cast<size_t>(capacity));
  if (settings.freeze) freeze_.Reserve(static_cast<size_t>(capacity));
  freeze_.SetMassOf(MassOf);
  began_.reserve(1024);
  const b2Body* model = nullptr;
  for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody) {
      if (model == nullptr) model = body;
      continue;
    }
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    b2Body* copy = world_.CreateBody(&def);
    copies_.push_back({body, copy});
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      const auto* collider = reinterpret_cast<const engine::Collider*>(f->GetUserData().pointer);
      const Role role = collider != nullptr ? RoleOf(*collider) : Role::None;
      b2FixtureDef fixture = FixtureLike(*f);
      fixture.userData.pointer = static_cast<uintptr_t>(role);
      copy->CreateFixture(&fixture);
      if (role == Role::Rope && (rope_.empty() || rope_.back() != copy)) rope_.push_back(copy);
    }
  }
  courseBodies_ = world_.GetBodyCount();
  if (model == nullptr || model->GetFixtureList()->GetType() != b2Shape::e_circle) throw std::runtime_error("the game has no round piece in play to copy");
  // Kept as they are now: the game's body goes when its piece leaves play.
  model->GetMassData(&pieceMass_);
  pieceShape_ = *static_cast<const b2CircleShape*>(model->GetFixtureList()->GetShape());
  pieceFixture_ = FixtureLike(*model->GetFixtureList());
  pieceFixture_.shape = &pieceShape_;
  pieceLinearDamping_ = model->GetLinearDamping();
  pieceAngularDamping_ = model->GetAngularDamping();
}

void PlainSide::HandOut(const std::vector<engine::Vec3>& positions) {
  for (const engine::Vec3& p : positions) Spawn({p.x, p.y}, 0);
}

// The pile the game's world holds now becomes ours: our pieces go, and each piece there comes
// in as it is (place, angle, velocities, shapes and mass, the boxes it has passed, its quiet
// clock, its broadphase boxes), the pieces gone into the bottle counted as there. A step of no
// time then finds the contacts and which of them touch, outside the timing, so that the first
// timed step does not create them: Box2D solves nothing in a step of dt 0 and updates only
// contacts with a body awake, so every piece is awake for it. Each contact then takes the impulses of the same
// contact in the game's world (where the solver's warm start begins), and the pieces asleep
// there fall asleep here. Box2D's own sleep timer cannot be read: it starts at 0 for a piece
// awake (a piece asleep has 0 on both sides). Bodies go into our list in the game's order.
PileCopy PlainSide::CopyPile(const b2World& game, int handedOut, bool (*stateOf)(const b2Body&, PieceState&)) {
  freeze_.ForgetAll();
  for (Piece& piece : pieces_) {
    if (piece.body != nullptr) world_.DestroyBody(piece.body);
  }
  pieces_.clear();
  std::vector<const b2Body*> models;
  PieceState state;
  for (const b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() != b2_kinematicBody && body->IsEnabled() && stateOf(*body, state)) models.push_back(body);  // frozen ones too
  }
  if (models.size() > static_cast<size_t>(handedOut)) throw std::runtime_error("the game holds more pieces than it handed out");
  pieces_.reserve(static_cast<size_t>(handedOut));  // the entries stay where they are from here on
  FixtureMap modelOf;  // our fixtures, and the game's they copy
  for (const auto& [from, to] : copies_) MapFixtures(*from, *to, modelOf);
  std::vector<std::pair<const b2Body*, Piece*>> made;
  for (auto it = models.rbegin(); it != models.rend(); ++it) {  // Box2D lists a new body first
    pieces_.push_back({});
    Piece& piece = pieces_.back();
    stateOf(**it, state);
    piece.flags = state.flags;
    piece.clock.time = state.clock.time;
    piece.clock.bigPileTime = state.clock.bigPileTime;
    piece.mass = &pieceMass_;
    piece.body = CopyBody(**it, piece, true);
    if (state.clock.frozen()) freeze_.FreezeNow(*piece.body, ClockOf);
    piece.x = piece.body->GetPosition().x;
    piece.y = piece.body->GetPosition().y;
    piece.angle = piece.body->GetAngle();
    MapFixtures(**it, *piece.body, modelOf);
    made.push_back({*it, &piece});
  }
  inBottle_ = handedOut - static_cast<int>(models.size());
  pieces_.resize(static_cast<size_t>(handedOut));  // the rest went into the bottle
  for (const auto& [model, piece] : made) WidenBoxes(game, *piece->body, modelOf);
  world_.Step(0.0f, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
  began_.clear();  // the game's pieces inside a trigger entered it before
  PileCopy check;
  check.warmStarted = WarmStart(game, modelOf);
  for (const auto& [model, piece] : made) {
    if (!model->IsAwake()) piece->body->SetAwake(false);
    const b2Body& ours = *piece->body;
    check.place = std::max(check.place, (ours.GetPosition() - model->GetPosition()).Length());
    check.angle = std::max(check.angle, std::abs(ours.GetAngle() - model->GetAngle()));
    check.speed = std::max({check.speed, (ours.GetLinearVelocity() - model->GetLinearVelocity()).Length(),
                            std::abs(ours.GetAngularVelocity() - model->GetAngularVelocity())});
    if (ours.IsAwake() != model->IsAwake()) ++check.asleepApart;
  }
  check.plain = Count();
  check.plainWorld = WorldCounts::Of(world_);
  check.gameWorld = WorldCounts::Of(game);
  return check;
}

void PlainSide::Frame() {
  if (framesSinceCut_ >= 0 && ++framesSinceCut_ == ropeCollidersGoneAt_) DropRopeColliders();
  if (settings_.readAhead) engine::physics_detail::ReadAhead(world_);
  world_.Step(kDelta, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
  for (Piece& piece : pieces_) {
    if (piece.body == nullptr || !piece.body->IsAwake()) continue;
    b2Vec2 v = piece.body->GetLinearVelocity();
    const float speedSquared = v.LengthSquared();
    if (speedSquared > kMaxSpeed * kMaxSpeed) piece.body->SetLinearVelocity((kMaxSpeed / std::sqrt(speedSquared)) * v);
    piece.x = piece.body->GetPosition().x;
    piece.y = piece.body->GetPosition().y;
    piece.angle = piece.body->GetAngle();
  }
  if (settings_.quietSleep) sleep_.AfterStep(world_, kDelta, ClockOf);
  if (settings_.freeze) freeze_.AfterStep(world_, ClockOf, world_.GetBodyCount() - courseBodies_);
  for (const Entry& e : began_) Enter(e);
  began_.clear();
  for (Piece& piece : pieces_) {  // the pieces' own limits, as Ball::LimitVelocity sets them
    if (piece.body == nullptr || !piece.body->IsAwake()) continue;
    const b2Vec2 v = piece.body->GetLinearVelocity();
    const b2Vec2 limited(std::clamp(v.x, -Ball::kMaxSideSpeed, Ball::kMaxSideSpeed), std::clamp(v.y, -Ball::kMaxFallSpeed, Ball::kMaxRiseSpeed));
    if (limited.x != v.x || limited.y != v.y) piece.body->SetLinearVelocity(limited);
  }
}

// The intact rope goes, and the two halves hanging in the game's world after its cut come in
// as they are there (bodies, fixtures, the joints between them and to the course), given
// quiet clocks as the game's bodies have.
void PlainSide::CutRope(b2World& game, bool (*isPiece)(const b2Body&)) {
  // The intact rope's shapes go; so does a body of the course the game's world no longer has
  // (its place there may hold one of the halves now: the halves are the only bodies the cut
  // added, all of them dynamic).
  for (b2Body* body : rope_) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr;) {
      b2Fixture* next = f->GetNext();
      if (static_cast<Role>(f->GetUserData().pointer) == Role::Rope) {
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) freeze_.ThawAround(world_, f->GetAABB(child), ClockOf);
        body->DestroyFixture(f);
      }
      f = next;
    }
  }
  rope_.clear();
  std::erase_if(copies_, [&](const std::pair<const b2Body*, b2Body*>& copy) {
    for (const b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body == copy.first && body->GetType() != b2_dynamicBody) return false;
    }
    freeze_.ThawAround(world_, *copy.second, ClockOf);
    world_.DestroyBody(copy.second);
    return true;
  });
  size_t halves = 0;
  for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody && body->IsEnabled() && !isPiece(*body)) ++halves;
  }
  halves_.reserve(halves);  // pointers to the halves' entries stay valid
  for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled() || isPiece(*body)) continue;
    halves_.push_back({});
    Piece& half = halves_.back();
    half.flags = kRopeFlag;
    half.body = CopyBody(*body, half, body->IsAwake());
    copies_.push_back({body, half.body});
  }
  const auto copyOf = [&](const b2Body* body) -> b2Body* {
    for (const auto& [from, to] : copies_) {
      if (from == body) return to;
    }
    return nullptr;
  };
  for (b2Joint* joint = game.GetJointList(); joint != nullptr; joint = joint->GetNext()) {
    if (joint->GetType() != e_revoluteJoint) throw std::runtime_error("the rope holds a joint the copy does not know");
    auto& pin = *static_cast<b2RevoluteJoint*>(joint);
    b2RevoluteJointDef def;
    def.bodyA = copyOf(pin.GetBodyA());
    def.bodyB = copyOf(pin.GetBodyB());
    if (def.bodyA == nullptr || def.bodyB == nullptr) throw std::runtime_error("a joint of the rope holds a body that was not copied");
    def.localAnchorA = pin.GetLocalAnchorA();
    def.localAnchorB = pin.GetLocalAnchorB();
    def.referenceAngle = pin.GetReferenceAngle();
    def.enableLimit = pin.IsLimitEnabled();
    def.lowerAngle = pin.GetLowerLimit();
    def.upperAngle = pin.GetUpperLimit();
    def.enableMotor = pin.IsMotorEnabled();
    def.motorSpeed = pin.GetMotorSpeed();
    def.maxMotorTorque = pin.GetMaxMotorTorque();
    def.collideConnected = pin.GetCollideConnected();
    world_.CreateJoint(&def);
  }
  framesSinceCut_ = 0;
}

Whereabouts PlainSide::Count() const {
  Whereabouts w;
  w.bottle = inBottle_;
  for (const Piece& piece : pieces_) {
    if (piece.body != nullptr) w.Count(piece.x, piece.y, piece.body->IsAwake());
  }
  return w;
}

Census PlainSide::TakeCensus() const {
  return Census::Of(world_, [](const b2Body& body) {
    const auto* piece = reinterpret_cast<const Piece*>(const_cast<b2Body&>(body).GetUserData().pointer);  // a read
    return piece != nullptr && (piece->flags & kRopeFlag) == 0;
  });
}

void PlainSide::BeginContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (b->IsSensor()) std::swap(a, b);
  if (!a->IsSensor() || b->GetBody()->GetType() != b2_dynamicBody) return;
  if ((reinterpret_cast<const Piece*>(b->GetBody()->GetUserData().pointer)->flags & kRopeFlag) != 0) return;  // the rope's halves
  began_.push_back({static_cast<Role>(a->GetUserData().pointer), reinterpret_cast<Piece*>(b->GetBody()->GetUserData().pointer)});
}

// A dynamic body of ours as `body` is in the game's world (its place, motion, settings, shapes
// and mass), for `entry`.
b2Body* PlainSide::CopyBody(const b2Body& body, Piece& entry, bool awake) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = body.GetPosition();
  def.angle = body.GetAngle();
  def.linearVelocity = body.GetLinearVelocity();
  def.angularVelocity = body.GetAngularVelocity();
  def.linearDamping = body.GetLinearDamping();
  def.angularDamping = body.GetAngularDamping();
  def.gravityScale = body.GetGravityScale();
  def.fixedRotation = body.IsFixedRotation();
  def.bullet = body.IsBullet();
  def.allowSleep = body.IsSleepingAllowed();
  def.awake = awake;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&entry);
  b2Body* copy = world_.CreateBody(&def);
  for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2FixtureDef fixture = FixtureLike(*f);
    copy->CreateFixture(&fixture);
  }
  b2MassData mass;
  body.GetMassData(&mass);
  copy->SetMassData(body.GetType() == b2_dynamicBody ? &mass : &pieceMass_);  // a frozen piece keeps no mass
  return copy;
}

// Gives the broadphase boxes of our `copy` the size of those of the game's body. Box2D keeps a
// box around each shape, widened by a margin and stretched along the way the shape last moved,
// and keeps it while the shape stays inside it; pairs of overlapping boxes are the contacts. A
// new shape's box has the margin alone, so that without this our pile would start with a tenth
// fewer contacts (untouching ones) than the game's. Box2D makes a box the one asked for, widened
// by its margin, once the shape has left its old box: first a box far away, then the game's.
void PlainSide::WidenBoxes(const b2World& game, b2Body& copy, const FixtureMap& modelOf) {
  const b2BroadPhase& theirs = game.GetContactManager().m_broadPhase;
  auto& ours = const_cast<b2BroadPhase&>(world_.GetContactManager().m_broadPhase);  // our own world's, its boxes alone changed
  const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
  const b2AABB away{{1e6f, 1e6f}, {1e6f + 1.0f, 1e6f + 1.0f}};
  for (b2Fixture* f = copy.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2Fixture& model = *modelOf.at(f);
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      const b2AABB& box = theirs.GetFatAABB(ProxyId(model, child));
      ours.MoveProxy(ProxyId(*f, child), away, b2Vec2_zero);
      ours.MoveProxy(ProxyId(*f, child), {box.lowerBound + margin, box.upperBound - margin}, b2Vec2_zero);
    }
  }
}

// Pairs the fixtures of our `copy` with those of the game's `body` it was made from (Box2D lists
// a new fixture first, so ours come in the reverse order).
void PlainSide::MapFixtures(const b2Body& body, const b2Body& copy, FixtureMap& modelOf) {
  std::vector<const b2Fixture*> theirs;
  for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) theirs.push_back(f);
  for (const b2Fixture* f = copy.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (theirs.empty() || theirs.back()->GetType() != f->GetType()) throw std::runtime_error("a copied body's shapes differ from the game's");
    modelOf[f] = theirs.back();
    theirs.pop_back();
  }
  if (!theirs.empty()) throw std::runtime_error("a copied body lacks some of the game's shapes");
}

// Each of our contacts takes the normal and friction impulses of the same contact in the game's
// world, point by point (the same features); the number of contacts found there.
int PlainSide::WarmStart(const b2World& game, const FixtureMap& modelOf) {
  using Key = std::tuple<const b2Fixture*, int, const b2Fixture*, int>;
  const auto key = [](const b2Fixture* a, int childA, const b2Fixture* b, int childB) {  // either order
    return std::less<const b2Fixture*>()(b, a) ? Key(b, childB, a, childA) : Key(a, childA, b, childB);
  };
  std::map<Key, const b2Contact*> theirs;
  for (const b2Contact* c = game.GetContactList(); c != nullptr; c = c->GetNext()) {
    theirs.emplace(key(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(), c->GetChildIndexB()), c);
  }
  int found = 0;
  for (b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) {
    const auto a = modelOf.find(c->GetFixtureA()), b = modelOf.find(c->GetFixtureB());
    if (a == modelOf.end() || b == modelOf.end()) continue;
    const auto model = theirs.find(key(a->second, c->GetChildIndexA(), b->second, c->GetChildIndexB()));
    if (model == theirs.end()) continue;
    ++found;
    // Impulses along the normal and its tangent: the same numbers whichever of two pieces
    // Box2D took first, as both turn round with the pair.
    const b2Manifold& from = *model->second->GetManifold();
    b2Manifold& to = *c->GetManifold();
    for (int i = 0; i < to.pointCount; ++i) {
      for (int j = 0; j < from.pointCount; ++j) {
        if (to.points[i].id.key != from.points[j].id.key) continue;
        to.points[i].normalImpulse = from.points[j].normalImpulse;
        to.points[i].tangentImpulse = from.points[j].tangentImpulse;
      }
    }
  }
  return found;
}

b2FixtureDef PlainSide::FixtureLike(const b2Fixture& f) {
  b2FixtureDef def;
  def.shape = f.GetShape();
  def.friction = f.GetFriction();
  def.restitution = f.GetRestitution();
  def.density = f.GetDensity();
  def.isSensor = f.IsSensor();
  def.filter = f.GetFilterData();
  return def;
}

void PlainSide::Spawn(b2Vec2 position, unsigned flags) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = position;
  def.linearDamping = pieceLinearDamping_;
  def.angularDamping = pieceAngularDamping_;
  pieces_.push_back({});  // capacity reserved: pointers to pieces stay valid
  Piece& piece = pieces_.back();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&piece);
  piece.body = world_.CreateBody(&def);
  piece.flags = flags;
  piece.mass = &pieceMass_;
  piece.x = position.x;
  piece.y = position.y;
  piece.body->CreateFixture(&pieceFixture_);
  piece.body->SetMassData(&pieceMass_);
}

// As the game does: the shapes go, each body keeps its mass as a point at its origin.
void PlainSide::DropRopeColliders() {
  for (Piece& half : halves_) {
    const float mass = half.body->GetMass();
    while (b2Fixture* f = half.body->GetFixtureList()) half.body->DestroyFixture(f);
    const b2MassData point{mass, b2Vec2(0.0f, 0.0f), 0.0f};
    half.body->SetMassData(&point);
  }
}

void PlainSide::Enter(const Entry& e) {
  Piece& piece = *e.piece;
  if (piece.body == nullptr) return;
  switch (e.role) {
    case Role::Cap:
      freeze_.Forget(*piece.body, ClockOf);
      world_.DestroyBody(piece.body);
      piece.body = nullptr;
      ++inBottle_;
      break;
    case Role::Up1:
    case Role::Up2: {
      const unsigned flag = e.role == Role::Up1 ? 1u : 2u;
      if ((piece.flags & flag) != 0) break;
      piece.flags |= flag;
      if (pieces_.size() < pieces_.capacity()) Spawn({piece.x, piece.y - 1.0f}, piece.flags);
      break;
    }
    default:  // the checkpoint line: the game's camera follows it; nothing to do here
      break;
  }
}
}  // namespace bench
