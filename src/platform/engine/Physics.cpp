#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace engine {

void Collider::Awake() { body_ = GetComponentInParent<Rigidbody>(); }

const Aabb& Collider::worldBounds() const {
  const Transform& t = transform();
  const std::uint64_t version = t.worldVersion();
  if (version == boundsVersion_ && BoundsCached()) return bounds_;
  const glm::mat4& m = t.localToWorld();
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 half;
  if (shape == Shape::Box) {
    // Extent of a transformed box: |M| times the half size.
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
      half[axis] = std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y + std::abs(m[2][axis]) * h.z;
  } else {
    const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    half = glm::vec3(radius * s);
  }
  bounds_ = {c - half, c + half};
  boundsVersion_ = version;
  ++boundsComputed_;
  boundsCenter_ = center;
  boundsSize_ = size;
  boundsRadius_ = radius;
  boundsShape_ = shape;
  return bounds_;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force / std::max(mass, 1e-6f); break;
    case ForceMode::Impulse: pendingVelocity_ += force / std::max(mass, 1e-6f); break;
    case ForceMode::VelocityChange: pendingVelocity_ += force; break;
  }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
  glm::vec3 dir = transform().position() - from;
  const float dist = glm::length(dir);
  if (radius <= 0 || dist > radius) return;
  dir = dist > 1e-5f ? dir / dist : glm::vec3(0, 1, 0);
  AddForce(dir * force * (1.0f - dist / radius), mode);
}

void Rigidbody::Integrate(float dt) {
  if (isKinematic) return;
  velocity += pendingVelocity_;
  velocity += pendingAcceleration_ * dt;
  if (useGravity) velocity += glm::vec3(0, -9.81f, 0) * dt;
  if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
  pendingVelocity_ = pendingAcceleration_ = glm::vec3(0.0f);
  transform().Translate(velocity * dt);
}

}  // namespace engine
