// Rigid bodies and trigger detection.
//
// Broad phase: sort-and-sweep on world x; the sort starts from the last step's order, which is nearly
// sorted when things move a little, so a step costs about n log n at worst and n when little moves.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Physics.h"
#include "platform/engine/WorldInternals.h"

namespace engine {

// ---------------------------------------------------------------- Collider and Rigidbody

void Collider::Awake() { body_ = GetComponentInParent<Rigidbody>(); }

namespace {
// Same bits: cheaper than float compares, and never wrong for a cache (a -0 for a 0 merely recomputes).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

inline bool Collider::BoundsCached() const {
  return SameBits(center, boundsCenter_) && SameBits(size, boundsSize_) && SameBits(radius, boundsRadius_) &&
         shape == boundsShape_;
}

const Aabb& Collider::worldBounds() const {
  const Transform& t = transform();
  const std::uint64_t version = t.worldVersion();
  if (version == boundsVersion_ && BoundsCached()) return bounds_;
  const glm::mat4& m = t.localToWorld();
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 half;
  if (shape == Shape::Box) {
    // Extent of a transformed box: |M| times the half size.
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
      half[axis] = std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y + std::abs(m[2][axis]) * h.z;
  } else {
    const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    half = glm::vec3(radius * s);
  }
  bounds_ = {c - half, c + half};
  boundsVersion_ = version;
  boundsCenter_ = center;
  boundsSize_ = size;
  boundsRadius_ = radius;
  boundsShape_ = shape;
  return bounds_;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force / std::max(mass, 1e-6f); break;
    case ForceMode::Impulse: pendingVelocity_ += force / std::max(mass, 1e-6f); break;
    case ForceMode::VelocityChange: pendingVelocity_ += force; break;
  }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
  glm::vec3 dir = transform().position() - from;
  const float dist = glm::length(dir);
  if (radius <= 0 || dist > radius) return;
  dir = dist > 1e-5f ? dir / dist : glm::vec3(0, 1, 0);
  AddForce(dir * force * (1.0f - dist / radius), mode);
}

void Rigidbody::Integrate(float dt) {
  if (isKinematic) return;
  velocity += pendingVelocity_;
  velocity += pendingAcceleration_ * dt;
  if (useGravity) velocity += glm::vec3(0, -9.81f, 0) * dt;
  if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
  pendingVelocity_ = pendingAcceleration_ = glm::vec3(0.0f);
  transform().Translate(velocity * dt);
}

// ---------------------------------------------------------------- World

void World::IntegrateBodies() {
  for (Rigidbody* body : bodies_)
    if (!body->isKinematic && body->isActiveAndEnabled()) body->Integrate(TimeState::kFixedDelta);
}

// A collider's body is the nearest one up the hierarchy; a body added later or a re-parent changes it.
void World::RefreshBodies(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) c->body_ = c->GetComponentInParent<Rigidbody>();
}

// Receivers are listed because they override trigger callbacks (see src/CMakeLists.txt).
void World::Deliver(const TriggerEvent& e) {
  auto to = [kind = e.kind](GameObject& receiver, Collider& other) {
    if (!receiver.activeInHierarchy_ || receiver.destroying_) return;
    for (std::size_t i = 0; i < receiver.triggerReceivers_.size(); ++i) {
      Component& c = *receiver.triggerReceivers_[i];
      // A callback may switch the receiver off: the rest of its components then hear nothing.
      if (!c.enabled_ || !receiver.activeInHierarchy_) continue;
      switch (kind) {
        case TriggerEvent::Enter: c.OnTriggerEnter(other); break;
        case TriggerEvent::Stay: c.OnTriggerStay(other); break;
        case TriggerEvent::Exit: c.OnTriggerExit(other); break;
      }
    }
  };
  to(e.a->gameObject(), *e.b);
  to(e.b->gameObject(), *e.a);
}

void World::ReportExit(Collider& a, Collider& b) { Deliver({&a, &b, TriggerEvent::Exit}); }

void World::SortSweep() {
  // Insertion sort: the list keeps last step's order, so it has little to do when things move a little.
  // A big shuffle (many objects placed anew) gives up and sorts from scratch, keeping n log n.
  const std::size_t n = sweep_.size();
  std::size_t moves = 0;
  const std::size_t budget = 4 * n + 16;
  for (std::size_t i = 1; i < n; ++i) {
    if (sweep_[i - 1].box.min.x <= sweep_[i].box.min.x) continue;
    const SweepEntry e = sweep_[i];
    std::size_t j = i;
    while (j > 0 && sweep_[j - 1].box.min.x > e.box.min.x && moves < budget) {
      sweep_[j] = sweep_[j - 1];
      --j;
      ++moves;
    }
    sweep_[j] = e;
    if (moves >= budget) {
      std::sort(sweep_.begin(), sweep_.end(),
                [](const SweepEntry& x, const SweepEntry& y) { return x.box.min.x < y.box.min.x; });
      return;
    }
  }
}

void World::DetectTriggers() {
  // An object waiting for the end of the frame to be removed still counts; its pairs end when it goes.
  auto live = [](const Collider& c) { return c.activeAndEnabled_; };
  // World bounds, without leaving this loop when the cached ones still hold.
  auto bounds = [](const Collider& c) -> const Aabb& {
    const Transform& t = c.object_->transform_;
    if (!t.dirty_ && t.worldVersion_ == c.boundsVersion_ && c.BoundsCached()) return c.bounds_;
    return c.worldBounds();
  };
  // Refresh the sweep list in place: drop colliders switched off, add new ones, take fresh bounds.
  std::size_t kept = 0;
  for (const SweepEntry& e : sweep_) {
    Collider* c = e.collider;
    if (!live(*c)) {
      c->inSweep_ = false;
      continue;
    }
    sweep_[kept++] = {bounds(*c), c};
  }
  sweep_.resize(kept);
  for (Collider* c : colliders_)
    if (!c->inSweep_ && live(*c)) {
      c->inSweep_ = true;
      sweep_.push_back({bounds(*c), c});
    }
  SortSweep();

  newPairs_.clear();
  const std::size_t n = sweep_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SweepEntry& ea = sweep_[i];
    for (std::size_t j = i + 1; j < n && sweep_[j].box.min.x <= ea.box.max.x; ++j) {
      const SweepEntry& eb = sweep_[j];
      Collider* a = ea.collider;
      Collider* b = eb.collider;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (!a->body_ && !b->body_) continue;  // two static colliders never report
      if (a->body_ == b->body_) continue;    // parts of one body
      if (!ea.box.Overlaps(eb.box)) continue;
      if (a->id_ > b->id_) std::swap(a, b);
      newPairs_.push_back({a, b, a->id_, b->id_});
    }
  }

  // Most steps find the same pairs in the same sweep order as the last one: all of them stay.
  const bool same = newPairs_.size() == foundPairs_.size() &&
                    std::equal(newPairs_.begin(), newPairs_.end(), foundPairs_.begin(),
                               [](const TriggerPair& x, const TriggerPair& y) { return x.a == y.a && x.b == y.b; });
  if (same) {
    for (const TriggerPair& p : pairs_) Deliver({p.a, p.b, TriggerEvent::Stay});
    return;
  }
  foundPairs_ = newPairs_;
  std::sort(newPairs_.begin(), newPairs_.end());

  // Merge with the last step: every exit first, then enters and stays, each in pair order. The events are
  // written out before any callback runs.
  triggerExits_.clear();
  triggerEvents_.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < newPairs_.size()) {
    if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
      triggerExits_.push_back({pairs_[i].a, pairs_[i].b, TriggerEvent::Exit});
      ++i;
    } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
      triggerEvents_.push_back({newPairs_[j].a, newPairs_[j].b, TriggerEvent::Enter});
      ++j;
    } else {
      triggerEvents_.push_back({newPairs_[j].a, newPairs_[j].b, TriggerEvent::Stay});
      ++i;
      ++j;
    }
  }
  pairs_.swap(newPairs_);

  for (const TriggerEvent& e : triggerExits_) Deliver(e);
  for (const TriggerEvent& e : triggerEvents_) Deliver(e);
}

}  // namespace engine
