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
  int layer = 0;  // clips of different layers play side by side; a higher layer is sampled last
  std::vector<PositionKey> position;  // local position track; empty = not animated
  std::vector<RotationKey> rotation;  // local rotation track; empty = not animated
  float length() const;
};

// How Play treats the clips already playing.
enum class PlayMode { StopSameLayer, StopAll };
// Loop makes every clip of the component loop, whatever its own flag.
enum class WrapMode { Default, Loop };

class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  std::string playAutomatically;  // clip started when the component starts; empty = none
  WrapMode wrapMode = WrapMode::Default;

  // Starts `clip` from its beginning and stops the clips that `mode` names (the clip itself included, so
  // playing it again restarts it). False, and nothing stopped, for an unknown clip.
  bool Play(const std::string& clip, PlayMode mode = PlayMode::StopSameLayer);
  void Stop();
  bool isPlaying() const { return !playing_.empty(); }
  bool IsPlaying(const std::string& clip) const;

  void Start() override;
  void AfterUpdate() override;

 private:
  // `clips` is public and may grow or be reordered while a clip plays, so a clip is held by name; the
  // index only saves the lookup while it still points at that name.
  struct Playing {
    std::string name;
    int layer = 0;
    std::size_t index = 0;
    float time = 0.0f;
  };
  const AnimationClip* Resolve(Playing& p);
  std::vector<Playing> playing_;  // at most one a layer, in layer order
};

}  // namespace engine
