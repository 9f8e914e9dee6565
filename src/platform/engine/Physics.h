// Colliders and rigid bodies: just enough physics for trigger volumes and falling debris.
//
// After every physics step the world finds each pair of overlapping colliders (world-space boxes) where at
// least one is a trigger, at least one belongs to a rigid body and both are active, and calls
// OnTriggerEnter / OnTriggerStay / OnTriggerExit on the components of both objects. Two static colliders
// never report. Colliders of the same rigid body never report against each other.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "platform/engine/Component.h"

namespace engine {

class PhysicsScene;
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

  // The shape in the object's space. Set through the setters, which tell trigger detection; sizes and the
  // radius are >= 0, every value finite.
  Shape shape() const { return shape_; }
  const glm::vec3& center() const { return center_; }
  const glm::vec3& size() const { return size_; }  // box edge lengths
  float radius() const { return radius_; }         // sphere
  bool isTrigger() const { return isTrigger_; }
  void SetShape(Shape shape);
  void SetCenter(const glm::vec3& center);
  void SetSize(const glm::vec3& size);
  void SetRadius(float radius);
  void SetTrigger(bool trigger);

  std::string material;  // physics material name; empty for none

  // World-space bounds; cached until the object's transform or the shape changes.
  const Aabb& worldBounds() const;
  // The rigid body on this object or the nearest parent, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const { return body_; }

  void Awake() override;

 private:
  friend class Component;
  friend class GameObject;
  friend class PhysicsScene;
  // Something that decides its box or its pairs changed: the next detection looks at it again.
  void Changed();

  Shape shape_ = Shape::Box;
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  float radius_ = 0.5f;
  bool isTrigger_ = false;
  Rigidbody* body_ = nullptr;
  PhysicsScene* scene_ = nullptr;  // set when it first wakes
  bool queued_ = false;            // in the scene's list of changed colliders
  bool inSweep_ = false;           // in the scene's sweep list, at sweepIndex_
  std::uint32_t sweepIndex_ = 0;
  mutable bool shapeChanged_ = true;
  mutable Aabb bounds_;
  mutable std::uint64_t boundsVersion_ = ~0ull;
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
