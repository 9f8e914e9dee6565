// Event<Data>: a list of listeners that each hear an event once.
//
// A listener is identified, so adding it again keeps the one entry it has:
//   - a member function on an object:  event.AddListener<&Car::OnPoint>(car)   identity (car, member)
//   - a plain or static function:      event.AddListener(&SplineFollower::FollowUp)   identity: the function
//   - any callable under a key:        event.AddListener(this, [this](Data& d) {...})   identity: the key
// Listeners are called in the order they were added. Member listeners on an engine::Object (components,
// game objects) are dropped once that object is destroyed; other targets must outlive their listening.
// Adding during Invoke takes effect from the next Invoke; removing takes effect at once.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Ref.h"

namespace splines {

template <class Data>
class Event {
 public:
  using Function = void (*)(Data&);

  // Each returns false when the listener was already there (or, for Remove, was not).
  template <auto Member, class C>
  bool AddListener(C& target) {
    Entry e{&target, &CallMember<Member, C>, nullptr, {}, {}, false};
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      e.life = static_cast<const engine::Object&>(target).lifetime();
      e.watched = true;
    }
    return Add(std::move(e));
  }
  template <auto Member, class C>
  bool RemoveListener(C& target) {
    return Remove(&target, &CallMember<Member, C>, nullptr);
  }

  bool AddListener(Function fn) {
    SA_ASSERT(fn != nullptr, "null function listener");
    return Add(Entry{nullptr, &CallFunction, fn, {}, {}, false});
  }
  bool RemoveListener(Function fn) { return Remove(nullptr, &CallFunction, fn); }

  bool AddListener(const void* key, std::function<void(Data&)> fn) {
    SA_ASSERT(key != nullptr, "a callable listener needs a non-null key");
    SA_ASSERT(fn != nullptr, "a callable listener needs a callable");
    return Add(Entry{key, &CallClosure, nullptr, std::move(fn), {}, false});
  }
  bool RemoveListener(const void* key) { return Remove(key, &CallClosure, nullptr); }

  void RemoveAllListeners() { entries_.clear(); }
  int listenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.Live(); }));
  }

  void Invoke(Data& data) {
    std::erase_if(entries_, [](const Entry& e) { return !e.Live(); });
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      // A listener removed (or destroyed) by an earlier one in this round is not called.
      const bool present = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.Same(e); });
      if (present && e.Live()) e.call(e, data);
    }
  }

 private:
  struct Entry {
    const void* object;
    void (*call)(const Entry&, Data&);
    Function fn;
    std::function<void(Data&)> closure;
    std::weak_ptr<const bool> life;
    bool watched;

    bool Same(const Entry& o) const { return object == o.object && call == o.call && fn == o.fn; }
    bool Live() const { return !watched || !life.expired(); }
  };

  template <auto Member, class C>
  static void CallMember(const Entry& e, Data& data) {
    (static_cast<C*>(const_cast<void*>(e.object))->*Member)(data);
  }
  static void CallFunction(const Entry& e, Data& data) { e.fn(data); }
  static void CallClosure(const Entry& e, Data& data) { e.closure(data); }

  bool Add(Entry e) {
    std::erase_if(entries_, [](const Entry& x) { return !x.Live(); });
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.Same(e); })) return false;
    entries_.push_back(std::move(e));
    return true;
  }
  bool Remove(const void* object, void (*call)(const Entry&, Data&), Function fn) {
    const Entry probe{object, call, fn, {}, {}, false};
    return std::erase_if(entries_, [&](const Entry& x) { return x.Same(probe); }) > 0;
  }

  std::vector<Entry> entries_;
};

}  // namespace splines
