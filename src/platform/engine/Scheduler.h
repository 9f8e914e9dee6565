// Scheduler: the world's delayed calls, routines and fixed-step hooks. Each belongs to an owner and dies
// with it: calls and routines with their component, hooks with the object they were added for.
//
// A delayed call on a component whose object was only deactivated still runs; a routine stops when its
// object is deactivated. Calls made by due calls wait for the next frame, even with no delay.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {

class Component;
class Object;
class World;
struct Operation;

class Scheduler {
 public:
  explicit Scheduler(World& world) : world_(world) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // ---- delayed calls, in game time ----
  void Schedule(Component& c, const Operation& op, double due, float every);
  // Every call of `c` named `name`, or every call of `c` for an empty name.
  void Cancel(const Component& c, std::string_view name);
  bool IsScheduled(const Component& c, std::string_view name) const;
  void RunDueCalls(double now);

  // ---- routines ----
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void RunRoutines(double now, std::uint64_t frame);
  // Frees the frames of routines that ended; before their owners go, since their locals may refer to them.
  void ReapRoutines();

  // ---- fixed-step hooks ----
  void AddFixedStepHook(const Object& owner, std::function<void(float)> hook);
  void RunFixedStepHooks(float dt);

  // Drops calls and hooks whose owner is destroyed and frees routine frames; the components still exist.
  void ForgetDestroyed();

 private:
  struct Call {
    Component* target;
    const Operation* op;
    double due;         // game time
    double every;       // 0 = once
    std::uint64_t seq;  // schedule order breaks ties between calls due at the same time
    bool cancelled = false;
  };
  struct RoutineSlot {
    Component* owner;
    std::weak_ptr<const bool> ownerLife;
    Routine::Handle handle;
    bool stopped = false;
  };
  struct FixedStepHook {
    std::weak_ptr<const bool> owner;
    std::function<void(float)> call;
  };

  World& world_;
  std::vector<Call> calls_;
  std::uint64_t nextSeq_ = 0;
  std::vector<RoutineSlot> routines_;
  bool routinesEnded_ = false;  // some routine has stopped and waits to be freed
  // A deque: a hook that adds hooks must not move the running one (and its captures) away under it.
  std::deque<FixedStepHook> hooks_;
};

}  // namespace engine
