// GameObject and Transform: named, tagged objects in a transform hierarchy, carrying components.
//
// Objects are owned by their World and created through World::CreateObject. An object is active in
// hierarchy when its own flag and every parent's flag are set; activation (Awake, OnEnable) and
// deactivation (OnDisable) run at once when that changes, except inside a scene load or instantiation,
// where they wait until the whole tree has been built.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class GameObject;

// Local position, rotation and scale relative to the parent; world values are derived and cached.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const {
    if (pendingFace_) ResolveFacing();
    return localRotation_;
  }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);

  // World space.
  glm::vec3 position() const;
  glm::quat rotation() const {
    localToWorld();
    return worldRotation_;
  }
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  // Both at once: one change of the local values, for code that places an object every step. `q` is a unit
  // quaternion (it is not normalised again).
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // The same with the rotation `face(direction)`, worked out only when the rotation or the world matrix
  // is next asked for: objects placed every step that nothing looks at skip it. `face` must return a unit
  // quaternion and depend on `direction` alone.
  using FaceFunction = glm::quat (*)(const glm::vec3& direction);
  void SetPositionAndFacing(const glm::vec3& p, const glm::vec3& direction, FaceFunction face);
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  const glm::mat4& localToWorld() const {
    if (dirty_) RecomputeWorld();
    return world_;
  }
  // Inverse of localToWorld(), computed when first asked after the world matrix changed.
  const glm::mat4& worldToLocal() const {
    localToWorld();
    if (inverseVersion_ != worldVersion_) RecomputeInverse();
    return worldInverse_;
  }
  // Bumped each time the cached world matrix is recomputed; lets callers cache world-space data.
  std::uint64_t worldVersion() const {
    localToWorld();
    return worldVersion_;
  }

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position and rotation are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  // Direct child by name, or nullptr.
  Transform* Find(std::string_view childName) const;
  const std::vector<Transform*>& children() const { return children_; }

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectStore;
  friend class PhysicsScene;
  void MarkDirty();
  // The colliders on this object hear that their box may have moved.
  void Moved() const;
  void RecomputeWorld() const;
  void RecomputeInverse() const;
  void ResolveFacing() const;
  // `p` in the space of this transform's parent. Parents of moving objects often sit at the origin
  // unrotated: that case stays here, without a call.
  glm::vec3 ToParentSpace(const glm::vec3& p) const {
    if (!parent_ || (parent_->localToWorld(), parent_->worldIdentity_)) return p;
    return FromParentWorld(p);
  }
  // `p` through the parent's inverse world matrix.
  glm::vec3 FromParentWorld(const glm::vec3& p) const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  mutable glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // stale while pendingFace_ is set
  // A rotation SetPositionAndFacing has not worked out yet, with the parent's rotation at that call.
  mutable FaceFunction pendingFace_ = nullptr;
  glm::vec3 pendingDirection_{0.0f};
  glm::quat pendingParentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // computed with world_
  mutable glm::mat4 worldInverse_{1.0f};
  mutable bool worldIdentity_ = true;  // world_ is the identity
  mutable bool dirty_ = true;
  bool hasColliders_ = false;  // the owner has a collider that has woken
  mutable std::uint64_t worldVersion_ = 0;
  mutable std::uint64_t inverseVersion_ = 0;  // worldVersion_ that worldInverse_ belongs to (0: none)
};

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name, std::uint64_t id);
  ~GameObject() override;

  World& world() const { return *world_; }
  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Destroy has been requested (it happens at the end of the frame).
  bool destroying() const { return destroying_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return transform_.parent() ? &transform_.parent()->gameObject() : nullptr; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // On this object or the nearest parent that has one, active or not.
  template <class T>
  T* GetComponentInParent() const;
  // This object and its descendants in hierarchy (depth-first) order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class ObjectStore;
  friend class PhysicsScene;
  friend struct detail::ActiveEntry;
  void Attach(std::unique_ptr<Component> c, std::uint32_t callbacks);
  void ColliderMoved() const;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  World* world_;
  std::uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool persistent_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Component*> triggerReceivers_;  // the components with trigger callbacks, in order
  std::vector<Collider*> colliders_;          // the colliders that have woken, in order
};

// ---- templates ----

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  Attach(std::move(owned), detail::CallbacksOf<T>());
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent())
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Transform* child : transform_.children()) child->gameObject().CollectInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive);
  return out;
}

// On the hot path of every follower and car: inline, now that GameObject is complete.
inline Transform& Component::transform() const { return object_->transform(); }
inline void Transform::Moved() const {
  if (hasColliders_) owner_->ColliderMoved();
}
// Called for every follower every step: inline.
inline void Transform::SetPositionAndFacing(const glm::vec3& p, const glm::vec3& direction, FaceFunction face) {
  localPosition_ = ToParentSpace(p);
  pendingFace_ = face;
  pendingDirection_ = direction;
  // ToParentSpace brought the parent's world values up to date.
  pendingParentRotation_ = parent_ ? parent_->worldRotation_ : glm::quat(1, 0, 0, 0);
  dirty_ = true;
  Moved();
  for (Transform* c : children_) c->MarkDirty();
}
inline World& Component::world() const { return object_->world(); }
inline const std::string& Component::tag() const { return object_->tag(); }
inline bool Component::CompareTag(std::string_view t) const { return object_->CompareTag(t); }

inline bool detail::ActiveEntry::valid() const {
  return component->activeStamp_ == stamp && component->object_->activeInHierarchy_ && !component->object_->destroying_;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return object_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
