// Colliders and rigid bodies: just enough physics for trigger volumes and falling debris.
//
// After every physics step the world finds each pair of overlapping colliders (world-space boxes) where at
// least one is a trigger, at least one belongs to a rigid body and both are active, and calls
// OnTriggerEnter / OnTriggerStay / OnTriggerExit on the components of both objects. Two static colliders
// never report. Colliders of the same rigid body never report against each other.
#pragma once

#include <cstring>
#include <glm/vec3.hpp>
#include <string>

#include "platform/engine/Component.h"

namespace engine {

class Rigidbody;

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
};

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere };

  Shape shape = Shape::Box;
  glm::vec3 center{0.0f};  // in the object's space
  glm::vec3 size{1.0f};    // box edge lengths, object space
  float radius = 0.5f;     // sphere, object space
  bool isTrigger = false;
  std::string material;    // physics material name; empty for none

  // World-space bounds; cached until the object's transform changes.
  const Aabb& worldBounds() const;
  // The rigid body on this object or the nearest parent, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const { return body_; }

  void Awake() override;

 private:
  friend class PhysicsScene;
  // The shape is what the cached bounds were made from. Same bits: cheaper than float compares, and never
  // wrong for a cache (a -0 for a 0 merely recomputes).
  bool BoundsCached() const {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    return same(center, boundsCenter_) && same(size, boundsSize_) && same(radius, boundsRadius_) &&
           shape == boundsShape_;
  }
  Rigidbody* body_ = nullptr;
  mutable Aabb bounds_;
  mutable std::uint64_t boundsVersion_ = ~0ull;
  mutable std::uint64_t boundsComputed_ = 0;  // recomputations so far: tells the sweep its box is stale
  mutable glm::vec3 boundsCenter_{0.0f}, boundsSize_{0.0f};
  mutable float boundsRadius_ = -1.0f;
  mutable Shape boundsShape_ = Shape::Box;
  bool inSweep_ = false;      // in the world's sweep list
};

enum class ForceMode { Force, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  // Kinematic bodies are moved by their transform (trains, passengers); others fall and take forces.
  bool isKinematic = true;
  bool useGravity = true;
  float mass = 1.0f;
  float drag = 0.0f;
  glm::vec3 velocity{0.0f};

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position` with a strength that falls off linearly to 0 at `radius`.
  void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // One physics step of `dt` seconds; run by the world for non-kinematic bodies.
  void Integrate(float dt);

 private:
  glm::vec3 pendingAcceleration_{0.0f};
  glm::vec3 pendingVelocity_{0.0f};
};

}  // namespace engine
