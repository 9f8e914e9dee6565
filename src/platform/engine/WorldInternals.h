// Private bookkeeping records of World, shared by its source files.
#pragma once

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine {

struct World::ScheduledCall {
  Component* target;
  const Operation* op;
  double due;       // game time
  double every;     // 0 = once
  std::uint64_t seq;  // schedule order breaks ties between calls due at the same time
  bool cancelled = false;
};

struct World::RoutineSlot {
  Component* owner;
  std::weak_ptr<const bool> ownerLife;
  Routine::Handle handle;
  bool stopped = false;
};

struct World::TriggerPair {
  Collider* a;  // the collider with the lower id
  Collider* b;
  std::uint64_t idA, idB;  // copies, so ordering pairs does not visit the colliders
  friend bool operator<(const TriggerPair& x, const TriggerPair& y) {
    return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
  }
};

struct World::SweepEntry {
  Aabb box;
  Collider* collider;
};

struct World::TriggerEvent {
  enum Kind : std::uint8_t { Enter, Stay, Exit };
  Collider* a;
  Collider* b;
  Kind kind;
};

}  // namespace engine
