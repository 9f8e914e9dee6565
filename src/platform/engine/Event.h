// Event<Data>: a list of listeners, each owned by an engine object and dropped when that object dies.
//
// Three kinds of listener, each identified, so adding one again keeps the one entry it has:
//   - a member function of its owner:     event.AddListener<&Car::OnPoint>(car)           identity (car, member)
//   - a plain or static function:         event.AddListener(car, &SplineFollower::FollowUp)  identity (car, fn)
//   - a callable under a key:             event.AddListener(car, key, [..](Data& d) {...})  identity (car, key)
// The owner is the object that registers the listener (for a member, the object it is called on). Once
// the owner is destroyed its listeners are never called again, so a callable may capture its owner.
// Listeners are called in the order they were added. Adding during Invoke takes effect from the next
// Invoke; removing, or the owner's destruction, takes effect at once.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Assert.h"
#include "platform/engine/Ref.h"

namespace engine {

template <class Data>
class Event {
 public:
  using Function = void (*)(Data&);

  // Each returns false when the listener was already there (or, for Remove, was not).
  template <auto Member, class C>
  bool AddListener(C& owner) {
    static_assert(std::is_base_of_v<Object, C>, "a member listener's object must be an engine::Object");
    return Add(Entry(owner, &owner, &CallMember<Member, C>, nullptr, {}));
  }
  template <auto Member, class C>
  bool RemoveListener(C& owner) {
    return Remove(&owner, &owner, &CallMember<Member, C>, nullptr);
  }

  bool AddListener(const Object& owner, Function fn) {
    SA_ASSERT(fn != nullptr, "null function listener");
    return Add(Entry(owner, nullptr, &CallFunction, fn, {}));
  }
  bool RemoveListener(const Object& owner, Function fn) { return Remove(&owner, nullptr, &CallFunction, fn); }

  bool AddListener(const Object& owner, const void* key, std::function<void(Data&)> fn) {
    SA_ASSERT(key != nullptr, "a callable listener needs a non-null key");
    SA_ASSERT(fn != nullptr, "a callable listener needs a callable");
    return Add(Entry(owner, key, &CallClosure, nullptr, std::move(fn)));
  }
  bool RemoveListener(const Object& owner, const void* key) { return Remove(&owner, key, &CallClosure, nullptr); }

  // Whether `owner` has the member listener `Member` here.
  template <auto Member, class C>
  bool HasListener(const C& owner) const {
    return Find(&owner, &owner, &CallMember<Member, C>, nullptr) != nullptr;
  }
  bool HasListener(const Object& owner, Function fn) const {
    return Find(&owner, nullptr, &CallFunction, fn) != nullptr;
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    Sweep();
  }
  int listenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->Callable(); }));
  }

  void Invoke(Data& data) {
    // No copy of the list: entries live on the heap, so one added during the round (not called until the
    // next) cannot move the one being called, and one removed is only marked until the round is over.
    const std::size_t n = entries_.size();
    ++invoking_;
    for (std::size_t i = 0; i < n; ++i) {
      const Entry& e = *entries_[i];
      if (e.Callable()) e.call(e, data);
    }
    --invoking_;
    Sweep();
  }

 private:
  struct Entry {
    Entry(const Object& owner, const void* target, void (*call)(const Entry&, Data&), Function fn,
          std::function<void(Data&)> closure)
        : owner(&owner), target(target), call(call), fn(fn), closure(std::move(closure)), life(owner.lifetime()) {}
    Entry(const void* owner, const void* target, void (*call)(const Entry&, Data&), Function fn)
        : owner(owner), target(target), call(call), fn(fn) {}

    const void* owner;
    const void* target;  // the member's object, or the callable's key
    void (*call)(const Entry&, Data&);
    Function fn;
    std::function<void(Data&)> closure;
    std::weak_ptr<const bool> life;

    bool Same(const Entry& o) const { return owner == o.owner && target == o.target && call == o.call && fn == o.fn; }
    bool Callable() const { return !removed && !life.expired(); }
    bool removed = false;
  };

  template <auto Member, class C>
  static void CallMember(const Entry& e, Data& data) {
    (static_cast<C*>(const_cast<void*>(e.target))->*Member)(data);
  }
  static void CallFunction(const Entry& e, Data& data) { e.fn(data); }
  static void CallClosure(const Entry& e, Data& data) { e.closure(data); }

  // Drops removed entries and those of dead owners, unless a round is running over the list.
  void Sweep() {
    if (invoking_ == 0) std::erase_if(entries_, [](const auto& x) { return !x->Callable(); });
  }
  const Entry* Find(const void* owner, const void* target, void (*call)(const Entry&, Data&), Function fn) const {
    const Entry probe(owner, target, call, fn);
    for (const auto& x : entries_)
      if (x->Same(probe) && x->Callable()) return x.get();
    return nullptr;
  }
  bool Add(Entry e) {
    Sweep();
    if (std::any_of(entries_.begin(), entries_.end(), [&](const auto& x) { return x->Callable() && x->Same(e); }))
      return false;
    entries_.push_back(std::make_unique<Entry>(std::move(e)));
    return true;
  }
  bool Remove(const void* owner, const void* target, void (*call)(const Entry&, Data&), Function fn) {
    const Entry probe(owner, target, call, fn);
    bool found = false;
    for (auto& x : entries_)
      if (!x->removed && x->Same(probe)) found = x->removed = true;
    Sweep();
    return found;
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  int invoking_ = 0;  // rounds running over the list (a listener may invoke the event again)
};

}  // namespace engine
