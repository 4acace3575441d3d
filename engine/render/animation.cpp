#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

Quat EulerDegrees(const Vec3& degrees) { return Quat(glm::radians(degrees)); }

// The value of one property at time t, from the keys that set it; nullopt if none does.
template <class Get>
std::optional<Vec3> SampleLinear(const std::vector<AnimationKey>& keys, float t, Get get) {
  const AnimationKey* before = nullptr;
  for (const AnimationKey& key : keys) {
    const std::optional<Vec3>& v = get(key);
    if (!v) continue;
    if (key.time <= t) {
      before = &key;
      continue;
    }
    if (before == nullptr) return *v;
    const float span = key.time - before->time;
    const float f = span > 0.0f ? (t - before->time) / span : 1.0f;
    return glm::mix(*get(*before), *v, f);
  }
  return before != nullptr ? get(*before) : std::nullopt;
}

std::optional<Quat> SampleRotation(const std::vector<AnimationKey>& keys, float t) {
  const AnimationKey* before = nullptr;
  for (const AnimationKey& key : keys) {
    if (!key.rotation) continue;
    if (key.time <= t) {
      before = &key;
      continue;
    }
    if (before == nullptr) return EulerDegrees(*key.rotation);
    const float span = key.time - before->time;
    const float f = span > 0.0f ? (t - before->time) / span : 1.0f;
    return glm::slerp(EulerDegrees(*before->rotation), EulerDegrees(*key.rotation), f);
  }
  if (before == nullptr) return std::nullopt;
  return EulerDegrees(*before->rotation);
}

}  // namespace

const AnimationClip* Animation::FindClip(std::string_view clipName) const {
  if (clipName.empty()) return clips.empty() ? nullptr : &clips.front();
  for (const AnimationClip& c : clips) {
    if (c.name == clipName) return &c;
  }
  return nullptr;
}

bool Animation::Play() { return Play(clip); }

bool Animation::Play(std::string_view clipName) {
  const AnimationClip* found = FindClip(clipName);
  if (found == nullptr) return false;
  playing_ = static_cast<int>(found - clips.data());
  // Sampling walks the keys in time order; a file may list them in any order.
  auto& keys = clips[static_cast<size_t>(playing_)].keys;
  std::stable_sort(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  time_ = 0.0f;
  Apply(*found, 0.0f);
  return true;
}

void Animation::Stop() { playing_ = -1; }

void Animation::Start() {
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::Update() {
  if (playing_ < 0) return;
  if (playing_ >= static_cast<int>(clips.size())) {
    Stop();
    return;
  }
  const AnimationClip& c = clips[static_cast<size_t>(playing_)];
  time_ += time().deltaTime * speed;
  const float length = c.length();
  if (c.loop && length > 0.0f) {
    Apply(c, std::fmod(time_, length));
    return;
  }
  if (time_ >= length) {
    time_ = length;
    Apply(c, length);
    Stop();
    return;
  }
  Apply(c, time_);
}

void Animation::Apply(const AnimationClip& c, float t) {
  Transform& tr = transform();
  if (auto p = SampleLinear(c.keys, t, [](const AnimationKey& k) -> const std::optional<Vec3>& { return k.position; })) tr.SetLocalPosition(*p);
  if (auto r = SampleRotation(c.keys, t)) tr.SetLocalRotation(*r);
  if (auto s = SampleLinear(c.keys, t, [](const AnimationKey& k) -> const std::optional<Vec3>& { return k.scale; })) tr.SetLocalScale(*s);
}

ENGINE_REGISTER_RECORD(AnimationKey) {
  type.Field("time", &AnimationKey::time)
      .Field("position", &AnimationKey::position)
      .Field("rotation", &AnimationKey::rotation)
      .Field("scale", &AnimationKey::scale);
}

ENGINE_REGISTER_RECORD(AnimationClip) {
  type.Field("name", &AnimationClip::name).Field("keys", &AnimationClip::keys).Field("loop", &AnimationClip::loop);
}

ENGINE_REGISTER_COMPONENT(Animation) {
  type.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("speed", &Animation::speed);
}

}  // namespace engine
