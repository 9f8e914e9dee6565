// The puffs of one particle system, kept on the CPU and stepped by the frontend's clock: a burst (a
// system that does not loop) throws out fire and, for the fire look, a ring of dust, once per start; a
// stream puffs `rate` times a second from the emitter, each puff rising, drifting, growing and fading over
// `duration` seconds. The same seed and the same steps give the same puffs. No GL here.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/Render.h"

namespace render {

struct Puff {
  glm::vec3 position{0.0f};
  float size = 0;    // metres across
  glm::vec4 color{0.0f};  // alpha is the puff's cover at its middle
};

class ParticlePool {
 public:
  explicit ParticlePool(std::uint32_t seed) : seed_(seed) {}

  // One step of `dt` seconds (negative or NaN counts as 0, more than 0.1 s as 0.1 s). `origin` is the
  // system's place and `up` its up axis; `playing` is the system's own state.
  void Step(const engine::ParticleSystem& system, glm::vec3 origin, glm::vec3 up, bool playing, float dt);

  // The puffs alive after the last step; valid until the next step.
  const std::vector<Puff>& puffs() const { return out_; }
  bool empty() const { return live_.empty(); }

  static constexpr int kBurstFire = 48, kBurstDust = 28;
  static constexpr std::size_t kMaxPuffs = 200;  // a stream's pool never grows past this

 private:
  struct Live {
    glm::vec3 position, velocity;
    float age, life, size0, size1;
    glm::vec4 color0, color1;
    float drag, lift;
    bool fire;
  };
  float Next();  // 0 ... 1
  void Burst(const engine::ParticleSystem& system, glm::vec3 origin);
  void Stream(const engine::ParticleSystem& system, glm::vec3 origin, glm::vec3 up);

  std::uint32_t seed_, counter_ = 0;
  std::vector<Live> live_;
  std::vector<Puff> out_;
  bool wasPlaying_ = false;
  float carry_ = 0;  // a part puff owed to the stream
};

}  // namespace render
