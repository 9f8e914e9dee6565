// PhysicsScene: the world's colliders and rigid bodies, the integration of falling bodies and trigger
// detection after every physics step.
//
// Broad phase: sort-and-sweep on world x; the sort starts from the last step's order, which is nearly
// sorted when things move a little, so a step costs about n log n at worst and n when little moves.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Physics.h"

namespace engine {

class GameObject;

class PhysicsScene {
 public:
  PhysicsScene() = default;
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  // A collider or body woke up (its first activation).
  void Add(Component& c);
  // Moves every non-kinematic body by one step of `dt`.
  void IntegrateBodies(float dt);
  // Finds overlapping pairs and calls the trigger callbacks of both sides.
  void DetectTriggers();
  // `collider` is being destroyed: each pair it is in ends now, with one exit on both sides.
  void EndPairsOf(Collider& collider);
  // Drops every destroyed collider and body before they are freed.
  void ForgetDestroyed();
  // A collider's body is the nearest one up the hierarchy; a body added later or a re-parent changes it.
  void RefreshBodies(GameObject& root);

 private:
  struct Pair {
    Collider* a;  // the collider with the lower id
    Collider* b;
    std::uint64_t idA, idB;  // copies, so ordering pairs does not visit the colliders
    friend bool operator<(const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; }
  };
  struct SweepEntry {
    Aabb box;
    Collider* collider;
    std::uint64_t version;  // the collider's bounds computations, its body and kind when the box was taken
    Rigidbody* body;
    bool trigger;
  };
  struct Event {
    enum Kind : std::uint8_t { Enter, Stay, Exit };
    Collider* a;
    Collider* b;
    Kind kind;
  };

  void SortSweep();
  static void Deliver(const Event& e);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> pairs_;       // overlapping pairs of the last step, sorted by collider ids
  std::vector<Pair> newPairs_;    // scratch
  std::vector<Pair> foundPairs_;  // the last step's pairs in the order the sweep found them
  std::vector<SweepEntry> sweep_; // live colliders in last step's order along x
  std::vector<Event> events_, exits_;  // scratch
};

}  // namespace engine
