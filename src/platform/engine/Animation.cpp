/*
 * Plays keyframed clips on the object's own transform. Play puts an entry into playing_, which
 * stays sorted by layer, and AfterUpdate walks that list once a frame: it finds each clip again,
 * advances its time, samples its tracks and drops it when finished. Since a later write replaces
 * an earlier one, the highest layer wins on a track that several clips share.
 */
#include "platform/engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Services.h"

namespace engine {

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

float AnimationClip::length() const {
  float end = 0;
  if (!position.empty()) end = std::max(end, position.back().time);
  if (!rotation.empty()) end = std::max(end, rotation.back().time);
  return end;
}

namespace {
// Needs at least one key, in time order; outside the keys the nearest end value holds. With keys
// at 1 and 3, t = 1.5 gives u = 0.25.
template <class Key, class Lerp>
auto Sample(const std::vector<Key>& keys, float t, Lerp lerp) {
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return lerp(keys[i - 1].value, keys[i].value, u);
    }
  }
  return keys.back().value;
}
}  // namespace

bool Animation::Play(const std::string& clip, PlayMode mode) {
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == clip; });
  if (it == clips.end()) {
    Debug::Log("Animation: no clip \"" + clip + "\" on \"" + gameObject().name() + "\"");
    return false;
  }
  const int layer = it->layer;
  if (mode == PlayMode::StopAll)
    playing_.clear();
  else
    std::erase_if(playing_, [&](const Playing& p) { return p.layer == layer; });
  // Inserting before the first higher layer keeps the order: layer 1 played over layers 0 and 2
  // lands between them.
  const auto at = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.layer > layer; });
  playing_.insert(at, Playing{clip, layer, static_cast<std::size_t>(it - clips.begin()), 0.0f});
  return true;
}

void Animation::Stop() { playing_.clear(); }

bool Animation::IsPlaying(const std::string& clip) const {
  return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.name == clip; });
}

const AnimationClip* Animation::Resolve(Playing& p) {
  if (p.index < clips.size() && clips[p.index].name == p.name) return &clips[p.index];
  auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == p.name; });
  if (it == clips.end()) return nullptr;
  p.index = static_cast<std::size_t>(it - clips.begin());
  return &*it;
}

void Animation::Start() {
  if (!playAutomatically.empty()) Play(playAutomatically);
}

void Animation::AfterUpdate() {
  for (std::size_t i = 0; i < playing_.size();) {
    Playing& p = playing_[i];
    const AnimationClip* clip = Resolve(p);
    if (!clip) {  // the clip was removed while playing
      playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    p.time += Time::deltaTime();
    const float length = clip->length();
    float t = p.time;
    bool finished = false;
    // For a length of 2 and p.time of 5, a looping clip samples at 1; any other samples its end
    // pose at 2 once more and is then dropped. Length 0 skips this, which avoids fmod by zero, and
    // such a clip stays until stopped.
    if (length > 0 && t > length) {
      if (clip->loop || wrapMode == WrapMode::Loop) {
        t = std::fmod(t, length);
      } else {
        t = length;
        finished = true;
      }
    }
    if (!clip->position.empty())
      transform().SetLocalPosition(
          Sample(clip->position, t, [](glm::vec3 a, glm::vec3 b, float u) { return glm::mix(a, b, u); }));
    if (!clip->rotation.empty())
      transform().SetLocalRotation(
          Sample(clip->rotation, t, [](glm::quat a, glm::quat b, float u) { return glm::slerp(a, b, u); }));
    if (finished)
      playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

}  // namespace engine
