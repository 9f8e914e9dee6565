// Animation state: an animator with integer parameters, and clip animation on the local transform.
//
// Clips are sampled after every Update (and after per-frame followers), so a clip overrides what Update
// did to the same transform in that frame.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Animator : public Component {
 public:
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  // 0 for a parameter never set.
  int GetInteger(const std::string& name) const;

 private:
  std::map<std::string, int> ints_;
};

struct AnimationClip {
  struct PositionKey {
    float time;
    glm::vec3 value;
  };
  struct RotationKey {
    float time;
    glm::quat value;
  };
  std::string name;
  bool loop = false;
  std::vector<PositionKey> position;  // local position track; empty = not animated
  std::vector<RotationKey> rotation;  // local rotation track; empty = not animated
  float length() const;
};

class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string playAutomatically;  // clip started when the component starts; empty = none

  // Starts `clip` from its beginning and stops every other clip (one layer). False for an unknown clip.
  bool Play(const std::string& clip);
  void Stop();
  bool isPlaying() const { return !playing_.empty(); }
  bool IsPlaying(const std::string& clip) const { return !playing_.empty() && playing_ == clip; }

  void Start() override;
  void AfterUpdate() override;

 private:
  // `clips` is public and may grow or be reordered while a clip plays, so the clip is held by name; the
  // index only saves the lookup while it still points at that name.
  const AnimationClip* Current();
  std::string playing_;
  std::size_t index_ = 0;
  float time_ = 0.0f;
};

}  // namespace engine
