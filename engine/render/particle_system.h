#pragma once
// A burst of coloured particles: Play() throws `count` particles from the object's position
// into a cone around `direction`; they fall with `gravity`, spin, shrink to `endSize` and fade
// out over their lifetime (scaled time). A flash is a short burst with no gravity, confetti a
// long one in many colours with gravity. Particles are drawn as camera-facing quads,
// instanced, one draw call per system.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  int count = 30;
  float lifetime = 1.0f;        // seconds
  float lifetimeVariation = 0.25f;  // each particle lives lifetime x (1 - variation .. 1)
  float speed = 4.0f;           // units per second at launch
  float speedVariation = 0.5f;  // each particle launches at speed x (1 - variation .. 1)
  float gravity = 9.8f;         // units per second squared, along -y
  float drag = 0.0f;            // velocity lost per second, as a fraction
  Vec3 direction{0.0f, 1.0f, 0.0f};
  float spreadAngle = 180.0f;   // degrees from `direction`; 180 throws in every direction of the x/y plane
  float startSize = 0.2f;
  float endSize = 0.2f;
  float spinSpeed = 0.0f;       // degrees per second, random sign per particle
  std::vector<Color> colors{Color::White()};  // each particle takes one at random
  bool fadeOut = true;
  bool playOnAwake = false;
  int seed = 0;                 // 0 picks a different sequence for every system
  std::shared_ptr<Material> material;  // multiplies the particles' colours; null is plain

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float age;
    float lifetime;
    float angle;  // degrees about the view axis
    float spin;
  };

  // Starts a new burst (an earlier one still in the air is replaced). The burst is thrown from
  // where the object is now, its particles made when they are first needed (its next Update or
  // draw), with the settings as they are then: a burst replaced before then (several pieces setting off one flash in a step) only
  // takes its random draws, so that every later burst is the one it would have been.
  void Play();
  void Stop();  // removes every particle
  bool isPlaying() const { return burstPending_ ? count > 0 : !particles_.empty(); }
  const std::vector<Particle>& particles() const {
    if (burstPending_) Burst();
    return particles_;
  }
  // A particle's size at its present age.
  float SizeOf(const Particle& p) const;
  // Its colour at its present age (faded, and times the material's colour).
  Color ColorOf(const Particle& p) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class RenderSystem;
  float Random01() const { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }
  // The burst Play asked for, made now; or passed over, its random draws taken all the same.
  void Burst() const;
  void SkipBurst();

  int renderSlot_ = -1;
  // The particles, and the burst that will replace them once they are looked at: made on demand.
  mutable std::vector<Particle> particles_;
  mutable std::mt19937 random_;
  mutable bool burstPending_ = false;
  bool seeded_ = false;
  Vec3 burstOrigin_{0.0f};
};

}  // namespace engine
