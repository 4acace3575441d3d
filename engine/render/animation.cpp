/*
 * Turns elapsed time into a pose on the object's Transform. Play picks a clip, sorts its keys and
 * poses the object at time 0; Update then advances the clock and hands a sampling time to Apply,
 * which runs Sample for position, rotation and scale in turn. The index playing_ and the clock
 * time_ carry the state between calls, with -1 for nothing playing. Sampling and the clip's length
 * both rely on the sort done in Play.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

Quat EulerDegrees(const Vec3& degrees) { return Quat(glm::radians(degrees)); }

// The value of one property at time t, from the keys that set it (`get` gives a key's value as
// an optional), blended by `mix` between the keys around t; nullopt when no key sets it.
template <class T, class Get, class Mix>
std::optional<T> Sample(const std::vector<AnimationKey>& keys, float t, Get get, Mix mix) {
  // Remembers the last key at or before t that sets the property; keys without it are skipped, so
  // each property finds its own neighbours. With keys at 1 s and 3 s and t = 1.5, the factor is
  // (1.5 - 1) / 2 = 0.25.
  const AnimationKey* before = nullptr;
  for (const AnimationKey& key : keys) {
    const auto& v = get(key);
    if (!v) continue;
    if (key.time <= t) {
      before = &key;
      continue;
    }
    if (before == nullptr) return mix(*v, *v, 0.0f);
    const float span = key.time - before->time;
    return mix(*get(*before), *v, span > 0.0f ? (t - before->time) / span : 1.0f);
  }
  if (before == nullptr) return std::nullopt;
  return mix(*get(*before), *get(*before), 0.0f);
}

const std::optional<Vec3>& PositionOf(const AnimationKey& k) { return k.position; }
const std::optional<Vec3>& RotationOf(const AnimationKey& k) { return k.rotation; }
const std::optional<Vec3>& ScaleOf(const AnimationKey& k) { return k.scale; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float f) { return glm::mix(a, b, f); }
// Blending quaternions instead of angles keeps the turn short: from 350 to 10 degrees about one
// axis it goes 20 degrees, not 340 back.
Quat Slerp(const Vec3& a, const Vec3& b, float f) { return glm::slerp(EulerDegrees(a), EulerDegrees(b), f); }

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
  // An unknown name changes nothing, so a clip already playing goes on.
  if (found == nullptr) return false;
  playing_ = static_cast<int>(found - clips.data());
  // Sampling walks the keys in time order; a file may list them in any order.
  auto& keys = clips[static_cast<size_t>(playing_)].keys;
  // Stable, so among keys that share a time the last one listed wins in Sample.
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
  // The public clips vector may have shrunk since Play.
  if (playing_ >= static_cast<int>(clips.size())) {
    Stop();
    return;
  }
  const AnimationClip& c = clips[static_cast<size_t>(playing_)];
  time_ += time().deltaTime * speed;
  const float length = c.length();
  // Only the sampling time wraps: with length 2, 5.5 s samples at 1.5. A clip of zero length would
  // make fmod return NaN, so it takes the ending below.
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
  if (c.keys.empty()) return;
  Transform& tr = transform();
  if (auto p = Sample<Vec3>(c.keys, t, PositionOf, Lerp)) tr.SetLocalPosition(*p);
  if (auto r = Sample<Quat>(c.keys, t, RotationOf, Slerp)) tr.SetLocalRotation(*r);
  if (auto s = Sample<Vec3>(c.keys, t, ScaleOf, Lerp)) tr.SetLocalScale(*s);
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
