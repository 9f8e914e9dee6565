// Component: a piece of behaviour attached to one game object.
//
// The engine calls the virtual callbacks below in the order the frame loop defines (see World.h). A class
// that does not override a callback costs nothing in that phase: AddComponent<T> records which callbacks T
// overrides and the world only lists those. Callbacks are public so that this can be read off the type.
//
// Named operations: a class publishes a table (name -> member function) through Operations(); Invoke,
// InvokeRepeating and UI bindings resolve names against it once, when scheduled or bound.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Ref.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Routine;
class Transform;
class World;
struct PointerEvent;

// One row of a class's operation table. Exactly one of call / callInt is set.
struct Operation {
  std::string_view name;
  void (*call)(Component&) = nullptr;
  void (*callInt)(Component&, int) = nullptr;
};

namespace detail {
template <class>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)()> {
  using type = C;
  static constexpr bool takesInt = false;
};
template <class C>
struct MemberOf<void (C::*)(int)> {
  using type = C;
  static constexpr bool takesInt = true;
};
}  // namespace detail

// Op<&Class::Member>("Name"): a table row for a `void()` or `void(int)` member.
template <auto Member>
constexpr Operation Op(std::string_view name) {
  using Traits = detail::MemberOf<decltype(Member)>;
  using C = typename Traits::type;
  if constexpr (Traits::takesInt) {
    return Operation{name, nullptr, [](Component& c, int v) { (static_cast<C&>(c).*Member)(v); }};
  } else {
    return Operation{name, [](Component& c) { (static_cast<C&>(c).*Member)(); }, nullptr};
  }
}

namespace detail {
// Per-type lists of active components are keyed by the address of IsA<T>.
using TypeMatch = bool (*)(const Component&);
template <class T>
bool IsA(const Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}
// One component in a list of active ones; stale once the component is deactivated or destroyed.
struct ActiveEntry {
  Component* component;
  std::uint32_t stamp;
  bool valid() const;  // in GameObject.h
};
}  // namespace detail

// Bits of the callbacks a component class overrides; the world keeps one list per listed phase.
enum CallbackBits : std::uint32_t {
  kCbStart = 1u << 0,
  kCbFixedUpdate = 1u << 1,
  kCbUpdate = 1u << 2,
  kCbLateUpdate = 1u << 3,
  kCbAfterFixedUpdate = 1u << 4,
  kCbAfterUpdate = 1u << 5,
  kCbAfterLateUpdate = 1u << 6,
  kCbTrigger = 1u << 7,
  kCbDrag = 1u << 8,
};
// The phases with a list of their own in the frame loop.
inline constexpr std::uint32_t kCbPhases =
    kCbFixedUpdate | kCbUpdate | kCbLateUpdate | kCbAfterFixedUpdate | kCbAfterUpdate | kCbAfterLateUpdate;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // --- Callbacks (empty by default) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Library components that must run after every game component of a phase (track followers, clips).
  virtual void AfterFixedUpdate() {}
  virtual void AfterUpdate() {}
  virtual void AfterLateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnDrag(PointerEvent& event) {}
  virtual void OnDestroy() {}

  // The phases (CallbackBits) to be listed in, out of those the class overrides: a class whose settings
  // choose one of several phases asks for that one only. Asked when the component wakes and again at the
  // end of a frame in which it called RelistPhases.
  virtual std::uint32_t ListedPhases(std::uint32_t overridden) const { return overridden; }

  // --- Object and lookups ---
  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // --- Enabling ---
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // --- Named operations ---
  virtual std::span<const Operation> Operations() const { return {}; }
  // The row for `name`, or nullptr (and nothing logged).
  const Operation* FindOperation(std::string_view name) const;
  // Calls a `void()` operation now; an unknown name is logged and returns false.
  bool CallOperation(std::string_view name);
  // Schedules one of this component's operations `delay` seconds of game time from now.
  void Invoke(std::string_view name, float delaySeconds);
  // Calls it after `firstSeconds`, then every `everySeconds` (> 0) of game time.
  void InvokeRepeating(std::string_view name, float firstSeconds, float everySeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  // --- Routines ---
  // Runs `routine` at once up to its first wait; it then belongs to this component.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

  // Unique within the world, increasing in creation order.
  std::uint64_t id() const { return id_; }
  // CallbackBits of the overridden callbacks.
  std::uint32_t callbacks() const { return callbacks_; }

 protected:
  // ListedPhases would answer differently now: the lists change at the end of this frame (structural
  // changes never happen under a phase's loop), so the new phases run from the next frame.
  void RelistPhases();

 public:
  // The class name, for log lines.
  std::string TypeName() const;

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectStore;
  friend class Scheduler;
  friend class PhysicsScene;
  friend struct detail::ActiveEntry;

  void RefreshLive();

  // Enabled, not destroyed and on an active object; and also started: the flags the frame loop and trigger
  // detection read, kept next to the vtable pointer so they touch one cache line per component.
  bool activeAndEnabled_ = false;
  bool live_ = false;
  GameObject* object_ = nullptr;
  std::uint32_t callbacks_ = 0;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool collider_ = false;  // a Collider that trigger detection knows: it hears when this switches on or off
  bool relistQueued_ = false;
  std::uint32_t listed_ = 0;     // the phase lists it is in
  std::uint64_t awakeOrder_ = 0; // the phase lists are in this order
  std::uint32_t activeStamp_ = 0;  // listed as active since this stamp; 0 = not listed
};

namespace detail {
template <class T>
constexpr std::uint32_t CallbacksOf() {
  std::uint32_t bits = 0;
  auto over = [](auto member, auto base) { return !std::is_same_v<decltype(member), decltype(base)>; };
  if (over(&T::Start, &Component::Start)) bits |= kCbStart;
  if (over(&T::FixedUpdate, &Component::FixedUpdate)) bits |= kCbFixedUpdate;
  if (over(&T::Update, &Component::Update)) bits |= kCbUpdate;
  if (over(&T::LateUpdate, &Component::LateUpdate)) bits |= kCbLateUpdate;
  if (over(&T::AfterFixedUpdate, &Component::AfterFixedUpdate)) bits |= kCbAfterFixedUpdate;
  if (over(&T::AfterUpdate, &Component::AfterUpdate)) bits |= kCbAfterUpdate;
  if (over(&T::AfterLateUpdate, &Component::AfterLateUpdate)) bits |= kCbAfterLateUpdate;
  if (over(&T::OnTriggerEnter, &Component::OnTriggerEnter) || over(&T::OnTriggerStay, &Component::OnTriggerStay) ||
      over(&T::OnTriggerExit, &Component::OnTriggerExit))
    bits |= kCbTrigger;
  if (over(&T::OnDrag, &Component::OnDrag)) bits |= kCbDrag;
  return bits;
}
}  // namespace detail

}  // namespace engine
