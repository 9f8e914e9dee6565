// PhysicsScene: the world's colliders and rigid bodies, the integration of falling bodies and trigger
// detection after every physics step.
//
// Only what changed is looked at: a collider whose transform (or a parent's) moved, whose shape, kind or
// body changed, or which was switched on or off, waits in a list for the next step; a step where that list
// is empty hands out the stays of the last step from a flat list of receivers.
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
  // `collider` changed since the last step (Collider::Changed asks once until then).
  void Queue(Collider& collider) { changed_.push_back(&collider); }
  // An object gained a component with trigger callbacks.
  void ReceiversChanged() { staysValid_ = false; }

 private:
  struct Pair {
    Collider* a;  // the collider with the lower id
    Collider* b;
    std::uint64_t idA, idB;  // copies, so ordering pairs does not visit the colliders
    friend bool operator<(const Pair& x, const Pair& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; }
  };
  struct SweepEntry {
    Aabb box;
    Collider* collider;  // nullptr while a removed entry waits to be compacted away
    Rigidbody* body;
    bool trigger;
  };
  // One receiver's OnTriggerStay for one pair; the receivers of one side of a pair follow each other, the
  // first one marked.
  struct StayCall {
    Component* receiver;
    GameObject* object;
    Collider* other;
    bool firstOfSide;
  };
  struct Event {
    enum Kind : std::uint8_t { Enter, Stay, Exit };
    Collider* a;
    Collider* b;
    Kind kind;
  };

  // Takes the changed colliders into the sweep list; true when a box, kind or body or the list changed.
  bool RefreshSweep();
  void SortSweep();
  void Reindex(std::size_t from);
  static void Deliver(const Event& e);
  void DeliverStays();

  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> pairs_;       // overlapping pairs of the last step, sorted by collider ids
  std::vector<Pair> newPairs_;    // scratch
  std::vector<Pair> foundPairs_;  // the last step's pairs in the order the sweep found them
  std::vector<SweepEntry> sweep_; // live colliders in last step's order along x
  std::vector<Event> events_, exits_;  // scratch
  std::vector<Collider*> changed_;
  std::vector<StayCall> stays_;  // the stays of pairs_, valid while staysValid_
  bool staysValid_ = false;
};

}  // namespace engine
