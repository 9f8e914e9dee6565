#include "platform/engine/GameObject.h"

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine {

// ---------------------------------------------------------------- Transform

void Transform::MarkDirty() {
  if (dirty_) return;  // descendants are dirty already, and their colliders have heard
  dirty_ = true;
  Moved();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  dirty_ = false;  // force propagation even if this node was dirty
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  pendingFace_ = nullptr;
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

void Transform::RecomputeWorld() const {
  if (pendingFace_) ResolveFacing();
  // Translation * rotation * scale, built directly rather than as two matrix products.
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  // Most moving objects hang under a parent that stands at the origin unrotated: the products are skipped.
  if (parent_) parent_->localToWorld();
  world_ = parent_ && !parent_->worldIdentity_ ? parent_->world_ * local : local;
  worldRotation_ = parent_ && parent_->worldRotation_ != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                       ? parent_->worldRotation_ * localRotation_
                       : localRotation_;
  worldIdentity_ = world_ == glm::mat4(1.0f);
  dirty_ = false;
  ++worldVersion_;
}

void Transform::RecomputeInverse() const {
  worldInverse_ = glm::inverse(world_);
  inverseVersion_ = worldVersion_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::vec3 Transform::FromParentWorld(const glm::vec3& p) const {
  // A parent that does not move keeps its inverse, so placing its children every step costs a product.
  const glm::mat4& m = parent_->worldToLocal();
  return glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
}

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(ToParentSpace(p)); }

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  pendingFace_ = nullptr;
  localPosition_ = ToParentSpace(p);
  localRotation_ = q;
  if (parent_) {
    // World rotations are products of unit quaternions: the conjugate is the inverse.
    const glm::quat up = parent_->rotation();
    if (up != glm::quat(1, 0, 0, 0)) localRotation_ = glm::conjugate(up) * q;
  }
  // MarkDirty, without a call for the usual object with no children.
  dirty_ = true;
  Moved();
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::ResolveFacing() const {
  // As SetPositionAndRotation would have stored it at the time of the call.
  const glm::quat q = pendingFace_(pendingDirection_);
  pendingFace_ = nullptr;
  const glm::quat& up = pendingParentRotation_;
  localRotation_ = up != glm::quat(1, 0, 0, 0) ? glm::conjugate(up) * q : q;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_) SA_ASSERT(p != this, "SetParent would make a cycle");
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  GameObject& self = gameObject();
  self.world().objects_.OnReparented(self);
}

Transform& Transform::GetChild(int index) const {
  SA_ASSERT(index >= 0 && index < childCount(), "GetChild: index out of range");
  return *children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

// ---------------------------------------------------------------- GameObject

void GameObject::ColliderMoved() const {
  for (Collider* c : colliders_) c->Changed();
}

GameObject::GameObject(World& world, std::string name, std::uint64_t id)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  world_->objects_.OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->objects_.OnSetActive(*this, active);
}

void GameObject::Attach(std::unique_ptr<Component> c, std::uint32_t callbacks) {
  SA_ASSERT(!destroying_, "AddComponent on an object being destroyed");
  c->object_ = this;
  c->callbacks_ = callbacks;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (callbacks & kCbTrigger) {
    triggerReceivers_.push_back(&ref);
    world_->physics_.ReceiversChanged();
  }
  world_->objects_.OnComponentAttached(ref);
}

}  // namespace engine
