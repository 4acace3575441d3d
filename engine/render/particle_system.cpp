/*
 * Runs bursts of particles on the CPU. Play only notes the origin and marks a burst as pending;
 * Burst makes the particles later, at the latest in the next Update, which then ages, moves and
 * removes them. The bursts share one random generator, so SkipBurst, for a burst that is dropped
 * unmade, moves the generator on by as many numbers as Burst would have drawn. Whoever changes the
 * draws in Burst must change DrawsPerParticle with them, or later bursts of a seeded system come
 * out differently.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {
std::atomic<uint32_t> g_nextSeed{12345};

// A particle's random draws, in the order Burst takes them: its angle, launch speed, colour
// (when there are colours to pick from), lifetime and turn, and the sign of its spin. Each is
// one number of the generator (a float takes one 32-bit number).
int DrawsPerParticle(const std::vector<Color>& colors) { return colors.empty() ? 5 : 6; }
}  // namespace

void ParticleSystem::Awake() {
  // Room for a burst taken with the object, so that the first Play in a frame of play makes none.
  particles_.reserve(static_cast<size_t>(std::max(count, 0)));
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  if (!seeded_) {
    // Seeded at the first Play only, so later bursts carry on the sequence instead of repeating
    // the first. A seed of 0 takes the next value of a counter shared by all systems.
    random_.seed(seed != 0 ? static_cast<uint32_t>(seed) : g_nextSeed.fetch_add(7919));
    seeded_ = true;
  }
  if (burstPending_) SkipBurst();
  particles_.clear();
  burstOrigin_ = transform().position();
  burstPending_ = true;
}

void ParticleSystem::SkipBurst() {
  burstPending_ = false;
  // For a count of 20 and no colours this skips 100 numbers.
  random_.discard(static_cast<unsigned long long>(std::max(count, 0)) * DrawsPerParticle(colors));
}

void ParticleSystem::Burst() const {
  burstPending_ = false;
  const int n = std::max(count, 0);
  particles_.reserve(static_cast<size_t>(n));
  const Vec3 origin = burstOrigin_;
  // A zero direction cannot be normalized, so it falls back to straight up.
  const Vec3 axis = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vec3(0, 1, 0);
  const float axisAngle = std::atan2(axis.y, axis.x);
  const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  for (int i = 0; i < n; ++i) {
    // The spread goes to either side of the axis, in the XY plane: with the direction up and a
    // spreadAngle of 30, angles run from 60 to 120 degrees.
    const float angle = axisAngle + (Random01() * 2.0f - 1.0f) * spread;
    // Variation only slows: speed 10 with variation 0.5 launches at 5 to 10.
    const float launch = speed * (1.0f - speedVariation * Random01());
    Particle p;
    p.position = origin;
    p.velocity = Vec3(std::cos(angle), std::sin(angle), 0.0f) * launch;
    // The min keeps the index inside the list should the float product round up to its size.
    p.color = colors.empty() ? Color::White() : colors[std::min(colors.size() - 1, static_cast<size_t>(Random01() * colors.size()))];
    p.age = 0.0f;
    // The floor keeps the division by lifetime in SizeOf and ColorOf away from zero.
    p.lifetime = std::max(lifetime * (1.0f - lifetimeVariation * Random01()), 1e-3f);
    p.angle = Random01() * 360.0f;
    p.spin = spinSpeed * (Random01() < 0.5f ? -1.0f : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Stop() {
  if (burstPending_) SkipBurst();
  particles_.clear();
}

void ParticleSystem::Update() {
  // Comes before the early return, so a pending burst is made even while time stands still.
  if (burstPending_) Burst();
  const float dt = time().deltaTime;
  if (dt <= 0.0f || particles_.empty()) return;
  // Drag 2 over a step of 0.1 keeps 0.8 of the velocity; the clamp stops a long step from turning
  // it backwards.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = p.color;
  if (material != nullptr) {
    c = {c.r * material->color.r, c.g * material->color.g, c.b * material->color.b, c.a * material->color.a};
  }
  if (fadeOut) c.a *= 1.0f - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return c;
}

void ParticleSystem::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void ParticleSystem::OnDisable() { scene().System<RenderSystem>().Remove(*this); }

ENGINE_REGISTER_COMPONENT(ParticleSystem) {
  type.Field("count", &ParticleSystem::count)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
      .Field("speed", &ParticleSystem::speed)
      .Field("speedVariation", &ParticleSystem::speedVariation)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("direction", &ParticleSystem::direction)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("spinSpeed", &ParticleSystem::spinSpeed)
      .Field("colors", &ParticleSystem::colors)
      .Field("fadeOut", &ParticleSystem::fadeOut)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("seed", &ParticleSystem::seed)
      .Field("material", &ParticleSystem::material);
}

}  // namespace engine
