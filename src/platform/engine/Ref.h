// Object lifetime and safe references.
//
// Every game object and component derives from Object. A Ref<T> is a non-owning reference that knows when
// its target has been destroyed: it then compares equal to null and dereferencing it is an assertion, not
// undefined behaviour. Scene fields that point at other objects, and the game's singletons, are Refs, so a
// singleton that outlived its scene is a clear failure instead of a dangling pointer.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Assert.h"

namespace engine {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Shared token that lives exactly as long as this object; Refs watch it.
  const std::shared_ptr<const bool>& lifetime() const { return life_; }

 private:
  std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Object*>(target)->lifetime();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.get()), life_(other.get() ? other.life() : std::weak_ptr<const bool>{}) {}

  // The target, or nullptr when empty or destroyed.
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return !life_.expired(); }
  T* operator->() const {
    SA_ASSERT(!life_.expired(), "dereferenced an empty or destroyed reference");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  const std::weak_ptr<const bool>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace engine
