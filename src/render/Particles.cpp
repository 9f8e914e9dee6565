/*
 * Simulates one emitter's puffs on the CPU. Step drives it: new puffs enter live_ through Burst or
 * Stream, then the whole pool is aged, the expired are dropped and out_ is rebuilt from the rest
 * for drawing. Random values come from Next, whose counter the whole pool shares, so an added or
 * removed draw changes the look of all later puffs. Births come before ageing, so a new puff is
 * already one dt old when first shown.
 */
#include "render/Particles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace render {

namespace {
using glm::vec3;
using glm::vec4;
using Look = engine::ParticleSystem::Look;

// Each step can be undone (xor-shifts and odd multipliers), so two different inputs never give the
// same result.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
}  // namespace

// Keeps 24 bits, which a float holds exactly, so the result can be 0 but never reaches 1.
float ParticlePool::Next() { return static_cast<float>(Hash(seed_ * 0x9e3779b9u + ++counter_) & 0xffffff) / 16777216.0f; }

void ParticlePool::Burst(const engine::ParticleSystem& system, vec3 origin) {
  const float duration = std::max(0.1f, system.duration);
  const bool fire = system.look == Look::Fire;
  const int count = fire ? kBurstFire : kBurstFire / 2;
  for (int i = 0; i < count; ++i) {
    // Height runs from -0.2 to 1.2, so most of the burst goes upwards.
    const vec3 dir(Next() * 2 - 1, Next() * 1.4f - 0.2f, Next() * 2 - 1);
    Live p{};
    p.position = origin;
    p.velocity = dir * (3.0f + 7.0f * Next());
    p.life = duration * (0.55f + 0.45f * Next());
    p.size0 = 0.8f + 1.0f * Next();
    p.size1 = p.size0 * (fire ? 2.2f : 1.6f);
    p.drag = 1.2f;
    p.lift = fire ? -1.5f : -3.0f;
    p.fire = fire;
    p.color0 = fire ? vec4(1.0f, 0.85f, 0.25f, 1.0f) : vec4(0.55f, 0.5f, 0.45f, 0.9f);
    p.color1 = fire ? vec4(0.25f, 0.24f, 0.23f, 1.0f) : vec4(0.6f, 0.55f, 0.5f, 0.9f);
    live_.push_back(p);
  }
  if (!fire) return;
  // Dust kicked up round the blast, low, slow and long-lived.
  for (int i = 0; i < kBurstDust; ++i) {
    // One puff per 1/28 of the circle, placed at random within its slice, so the ring has no large
    // gaps.
    const float a = 6.2831853f * (static_cast<float>(i) + Next()) / kBurstDust;
    Live p{};
    p.position = origin + vec3(std::cos(a), -0.8f, std::sin(a)) * vec3(1.5f, 1, 1.5f);
    p.velocity = vec3(std::cos(a), 0.15f + 0.3f * Next(), std::sin(a)) * (2.0f + 3.0f * Next());
    p.life = duration * (1.1f + 0.6f * Next());
    p.size0 = 0.6f + 0.6f * Next();
    p.size1 = p.size0 * 4.0f;
    p.drag = 0.9f;
    p.lift = 0.1f;
    p.color0 = vec4(0.62f, 0.53f, 0.4f, 0.5f);
    p.color1 = vec4(0.7f, 0.63f, 0.52f, 1.0f);
    live_.push_back(p);
  }
}

void ParticlePool::Stream(const engine::ParticleSystem& system, vec3 origin, vec3 up) {
  if (live_.size() >= kMaxPuffs) return;
  const float life = std::max(0.2f, system.duration);
  Live p{};
  p.position = origin + vec3(Next() - 0.5f, 0, Next() - 0.5f) * 0.3f;
  const vec3 side(Next() * 2 - 1, 0, Next() * 2 - 1);
  p.life = life * (0.7f + 0.3f * Next());
  p.drag = 0.6f;
  switch (system.look) {
    case Look::Steam:  // white, quick off the chimney, soon gone
      p.velocity = up * (4.0f + 2.0f * Next()) + side * 0.6f;
      p.size0 = 0.6f + 0.3f * Next();
      p.size1 = 1.8f + 0.8f * Next();
      p.lift = 0.6f;
      p.color0 = vec4(0.97f, 0.97f, 0.97f, 0.75f);
      p.color1 = vec4(0.9f, 0.9f, 0.92f, 1.0f);
      break;
    case Look::Dust:
      p.velocity = up * (0.6f + 0.6f * Next()) + side * 1.5f;
      p.size0 = 0.8f + 0.5f * Next();
      p.size1 = 3.0f;
      p.lift = 0.0f;
      p.color0 = vec4(0.62f, 0.53f, 0.4f, 0.7f);
      p.color1 = vec4(0.7f, 0.63f, 0.52f, 0.0f);
      break;
    case Look::Smoke:
    case Look::Fire:  // a fire that keeps burning shows as its smoke
      p.velocity = up * (2.0f + 1.5f * Next()) + side * 0.5f;
      p.size0 = 0.4f + 0.3f * Next();
      p.size1 = 2.2f + 1.2f * Next();
      p.lift = 0.4f;
      p.color0 = vec4(0.62f, 0.62f, 0.62f, 0.95f);
      p.color1 = vec4(0.5f, 0.5f, 0.5f, 0.0f);
      break;
  }
  live_.push_back(p);
}

void ParticlePool::Step(const engine::ParticleSystem& system, vec3 origin, vec3 up, bool playing, float dt) {
  // NaN is tested first because clamp would pass it through, and it would then stay in every age
  // and position.
  dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, 0.1f);
  const float upLength = glm::length(up);
  up = upLength > 1e-6f ? up / upLength : vec3(0, 1, 0);
  if (!system.loop) {
    if (!playing) live_.clear();  // a stopped burst is gone at once
    else if (!wasPlaying_) Burst(system, origin);
  } else if (playing) {
    // The fraction carries over: at rate 30 and dt 0.016 the debt goes 0.48, 0.96, 1.44, so the
    // third step emits one puff and keeps 0.44.
    carry_ += std::max(0.0f, system.rate) * dt;
    // The debt is paid even when Stream refuses at the cap, so no backlog bursts out later.
    for (; carry_ >= 1.0f; carry_ -= 1.0f) Stream(system, origin, up);
  }
  wasPlaying_ = playing;

  out_.clear();
  std::size_t kept = 0;
  for (Live& p : live_) {
    p.age += dt;
    if (p.age >= p.life) continue;
    p.velocity *= std::exp(-p.drag * dt);
    p.velocity.y += p.lift * dt;
    p.position += p.velocity * dt;
    const float t = p.age / p.life;
    // Puffs swell fast and thin slowly; a fresh one fades in so none pops into view.
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    // Fire: hot yellow, then orange, cooling to smoke.
    const vec4 warm(0.95f, 0.35f, 0.08f, 1.0f);
    // Both fire ramps equal warm at t = 0.3, so the colour does not jump there.
    vec4 c = !p.fire ? glm::mix(p.color0, p.color1, t)
             : t < 0.3f ? glm::mix(p.color0, warm, t / 0.3f)
                        : glm::mix(warm, p.color1, (t - 0.3f) / 0.7f);
    // Alpha replaces the mixed one and follows color0 alone: full cover is reached after 0.035 s,
    // and at half life 75% is left.
    c.a = p.color0.a * (1.0f - t * t) * std::min(1.0f, p.age * 20.0f + 0.3f);
    out_.push_back({p.position, p.size0 + (p.size1 - p.size0) * grow, c});
    // Survivors move down in place; kept never passes the puff being read, so none is overwritten
    // unread.
    live_[kept++] = p;
  }
  live_.resize(kept);
}

}  // namespace render
