/*
 * Advances an orbit angle and a burst countdown by deltaTime, so their pace does not depend on the
 * frame rate.
 */
#include "demo_motion.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

void DemoOrbit::Update() {
  angle_ += 2.0f * std::numbers::pi_v<float> * turnsPerSecond * time().deltaTime;
  transform().SetPosition(centre + radius * engine::Vec3(std::cos(angle_), std::sin(angle_), 0.0f));
}

// Zero makes the first Update play a burst instead of waiting a full interval.
void DemoRepeatBurst::Start() { untilNext_ = 0.0f; }

void DemoRepeatBurst::Update() {
  untilNext_ -= time().deltaTime;
  if (untilNext_ > 0.0f) return;
  untilNext_ = interval;
  if (auto* particles = gameObject().GetComponent<engine::ParticleSystem>()) particles->Play();
}
