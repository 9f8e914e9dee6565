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
  friend bool operator<(const TriggerPair& x, const TriggerPair& y) {
    return x.a->id() != y.a->id() ? x.a->id() < y.a->id() : x.b->id() < y.b->id();
  }
  friend bool operator==(const TriggerPair& x, const TriggerPair& y) { return x.a == y.a && x.b == y.b; }
};

struct World::SweepEntry {
  float minX, maxX;
  Collider* collider;
};

}  // namespace engine
