/*
 * Connects a component to its world: enabling goes to the object store, timed operations and
 * routines go to the scheduler. The cached flags activeAndEnabled_ and live_ are derived from
 * enabled_, destroyed_, started_ and the object's active state, so a change to any of these needs
 * RefreshLive before the flags are read again.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Refreshed before the store is told, so the flags already hold the new state when OnSetEnabled
  // runs.
  RefreshLive();
  object_->world().objects_.OnSetEnabled(*this, enabled);
}

void Component::RefreshLive() {
  const bool was = activeAndEnabled_;
  activeAndEnabled_ = enabled_ && !destroyed_ && object_->activeInHierarchy();
  live_ = activeAndEnabled_ && started_;
  // The collider hears only of a real switch; a change of started_ alone alters live_ and is not
  // reported.
  if (collider_ && was != activeAndEnabled_) static_cast<Collider*>(this)->Changed();
}

void Component::RelistPhases() {
  if (!awoken_ || relistQueued_ || destroyed_) return;  // before waking, ListedPhases is asked anyway
  relistQueued_ = true;
  object_->world().objects_.QueueRelist(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

const Operation* Component::FindOperation(std::string_view name) const {
  for (const Operation& op : Operations())
    if (op.name == name) return &op;
  return nullptr;
}

bool Component::CallOperation(std::string_view name) {
  const Operation* op = FindOperation(name);
  if (!op || !op->call) {
    world().Log(TypeName() + " has no operation \"" + std::string(name) + "\"");
    return false;
  }
  op->call(*this);
  return true;
}

void Component::Invoke(std::string_view name, float delaySeconds) { InvokeRepeating(name, delaySeconds, 0); }

void Component::InvokeRepeating(std::string_view name, float firstSeconds, float everySeconds) {
  const Operation* op = FindOperation(name);
  // A row that takes an int has no call and is refused like an unknown name.
  if (!op || !op->call) {
    world().Log("Invoke: " + TypeName() + " has no operation \"" + std::string(name) + "\"");
    return;
  }
  SA_ASSERT(everySeconds >= 0, "InvokeRepeating: the interval must not be negative");
  // A negative first delay counts as 0, and an interval of 0, as Invoke passes, means a single
  // call.
  world().scheduler_.Schedule(*this, *op, Time::time() + std::max(0.0f, firstSeconds), everySeconds);
}

void Component::CancelInvoke() { world().scheduler_.Cancel(*this, {}); }
void Component::CancelInvoke(std::string_view name) {
  // The overload without a name passes an empty one to cancel everything, so an empty name must
  // not get through here.
  if (!name.empty()) world().scheduler_.Cancel(*this, name);
}
bool Component::IsInvoking(std::string_view name) const { return world().scheduler_.IsScheduled(*this, name); }

void Component::StartCoroutine(Routine routine) { world().scheduler_.StartRoutine(*this, std::move(routine)); }
void Component::StopAllCoroutines() { world().scheduler_.StopRoutines(*this); }

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; if it fails, the
  // mangled name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
