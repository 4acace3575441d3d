#pragma once
// Plays clips of keyframed local position, rotation (Euler degrees) and scale on its object.
// A key sets any of the three; each property is interpolated linearly between the keys that
// set it (rotations along the shortest arc) and holds its first and last values outside them.
// Time is scaled game time. A clip that does not loop ends on its last key's pose and stops.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct AnimationKey {
  float time = 0.0f;  // seconds from the start of the clip
  std::optional<Vec3> position;
  std::optional<Vec3> rotation;  // Euler degrees
  std::optional<Vec3> scale;
};

struct AnimationClip {
  std::string name;
  std::vector<AnimationKey> keys;  // in time order
  bool loop = false;

  float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // the default clip's name; empty means the first clip
  bool playAutomatically = false;
  float speed = 1.0f;

  // Plays the default clip from its start; false when there is no such clip.
  bool Play();
  bool Play(std::string_view clipName);
  void Stop();  // leaves the object where it is
  bool isPlaying() const { return playing_ >= 0; }
  // Seconds into the playing (or last played) clip.
  float currentTime() const { return time_; }
  const AnimationClip* FindClip(std::string_view clipName) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply(const AnimationClip& clip, float t);

  int playing_ = -1;  // index into clips (an index stays valid if clips grows)
  float time_ = 0.0f;
};

}  // namespace engine
