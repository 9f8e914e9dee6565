/*
 * Keeps a collider's world box current and moves a rigid body under gathered forces. The shape
 * setters mark the cached box stale and queue the collider with its PhysicsScene, whose next
 * trigger detection reads worldBounds() again. AddForce only adds to pending sums; Integrate later
 * folds them into velocity, clears them and moves the transform.
 */
#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsScene.h"

namespace engine {

void Collider::Awake() { body_ = GetComponentInParent<Rigidbody>(); }

void Collider::Changed() {
  // Before PhysicsScene::Add sets scene_ there is no list to join, and Add calls this itself.
  // queued_ stays set until RefreshSweep, so repeated edits give one entry.
  if (!scene_ || queued_) return;
  queued_ = true;
  scene_->Queue(*this);
}

namespace {
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Collider::SetShape(Shape shape) {
  shape_ = shape;
  shapeChanged_ = true;
  Changed();
}

void Collider::SetCenter(const glm::vec3& center) {
  SA_ASSERT(Finite(center), "Collider::SetCenter: the centre must be finite");
  center_ = center;
  shapeChanged_ = true;
  Changed();
}

void Collider::SetSize(const glm::vec3& size) {
  SA_ASSERT(Finite(size) && size.x >= 0 && size.y >= 0 && size.z >= 0,
            "Collider::SetSize: edge lengths must be finite and >= 0");
  size_ = size;
  shapeChanged_ = true;
  Changed();
}

void Collider::SetRadius(float radius) {
  SA_ASSERT(std::isfinite(radius) && radius >= 0, "Collider::SetRadius: the radius must be finite and >= 0");
  radius_ = radius;
  shapeChanged_ = true;
  Changed();
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  Changed();
}

const Aabb& Collider::worldBounds() const {
  const Transform& t = transform();
  const std::uint64_t version = t.worldVersion();
  if (version == boundsVersion_ && !shapeChanged_) return bounds_;
  const glm::mat4& m = t.localToWorld();
  const glm::vec3 c = glm::vec3(m * glm::vec4(center_, 1.0f));
  glm::vec3 half;
  if (shape_ == Shape::Box) {
    // Extent of a transformed box: |M| times the half size.
    const glm::vec3 h = size_ * 0.5f;
    // A unit cube turned 45 degrees about y gets half extents of about 0.71 on x and z.
    for (int axis = 0; axis < 3; ++axis)
      half[axis] = std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y + std::abs(m[2][axis]) * h.z;
  } else {
    // The largest axis scale covers the sphere: scale (1, 2, 3) and radius 0.5 give 1.5 on every
    // axis.
    const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    half = glm::vec3(radius_ * s);
  }
  bounds_ = {c - half, c + half};
  boundsVersion_ = version;
  shapeChanged_ = false;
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
  // A positive modifier lowers the origin, which tilts the push upwards; distance and falloff are
  // measured from there too.
  glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
  glm::vec3 dir = transform().position() - from;
  const float dist = glm::length(dir);
  if (radius <= 0 || dist > radius) return;
  dir = dist > 1e-5f ? dir / dist : glm::vec3(0, 1, 0);
  // At distance 4 of radius 10, a force of 100 becomes 60.
  AddForce(dir * force * (1.0f - dist / radius), mode);
}

void Rigidbody::Integrate(float dt) {
  if (isKinematic) return;
  velocity += pendingVelocity_;
  velocity += pendingAcceleration_ * dt;
  if (useGravity) velocity += glm::vec3(0, -9.81f, 0) * dt;
  // Without the floor, drag 100 at dt 0.02 would give a factor of -1 and reverse the motion.
  if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
  pendingVelocity_ = pendingAcceleration_ = glm::vec3(0.0f);
  transform().Translate(velocity * dt);
}

}  // namespace engine
