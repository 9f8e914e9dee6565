// Rigid bodies and trigger detection.
//
// Broad phase: sort-and-sweep on world x; the sort starts from the last step's order, which is nearly
// sorted when things move a little, so a step costs about n log n at worst and n when little moves.
#include <algorithm>
#include <cmath>

#include "platform/engine/Physics.h"
#include "platform/engine/WorldInternals.h"

namespace engine {

// ---------------------------------------------------------------- Collider and Rigidbody

void Collider::Awake() { body_ = GetComponentInParent<Rigidbody>(); }

const Aabb& Collider::worldBounds() const {
  const Transform& t = transform();
  const std::uint64_t version = t.worldVersion();
  if (version == boundsVersion_ && center == boundsCenter_ && size == boundsSize_ && radius == boundsRadius_)
    return bounds_;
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

namespace {
void Deliver(GameObject& receiver, Collider& other, void (Component::*callback)(Collider&)) {
  if (!receiver.activeInHierarchy() || receiver.destroying()) return;
  for (std::size_t i = 0; i < receiver.components().size(); ++i) {
    Component& c = *receiver.components()[i];
    if ((c.callbacks() & kCbTrigger) && c.isActiveAndEnabled()) (c.*callback)(other);
  }
}
}  // namespace

void World::ReportExit(Collider& a, Collider& b) {
  Deliver(a.gameObject(), b, &Component::OnTriggerExit);
  Deliver(b.gameObject(), a, &Component::OnTriggerExit);
}

void World::DetectTriggers() {
  // Gather live colliders with fresh bounds, keeping last step's order so the sort has little to do.
  sweep_.clear();
  for (Collider* c : colliders_) {
    if (!c->isActiveAndEnabled() || c->gameObject().destroying()) continue;
    const Aabb& b = c->worldBounds();
    sweep_.push_back({b.min.x, b.max.x, c});
  }
  std::sort(sweep_.begin(), sweep_.end(), [](const SweepEntry& x, const SweepEntry& y) { return x.minX < y.minX; });

  newPairs_.clear();
  for (std::size_t i = 0; i < sweep_.size(); ++i) {
    Collider* a = sweep_[i].collider;
    const Aabb& ba = a->worldBounds();
    for (std::size_t j = i + 1; j < sweep_.size() && sweep_[j].minX <= sweep_[i].maxX; ++j) {
      Collider* b = sweep_[j].collider;
      if (!a->isTrigger && !b->isTrigger) continue;
      Rigidbody* ra = a->attachedRigidbody();
      Rigidbody* rb = b->attachedRigidbody();
      if (!ra && !rb) continue;  // two static colliders never report
      if (ra == rb) continue;    // parts of one body
      if (!ba.Overlaps(b->worldBounds())) continue;
      newPairs_.push_back(a->id() < b->id() ? TriggerPair{a, b} : TriggerPair{b, a});
    }
  }
  std::sort(newPairs_.begin(), newPairs_.end());

  // Merge with the last step: exits, then enters and stays in pair order.
  struct Event {
    TriggerPair pair;
    void (Component::*callback)(Collider&);
  };
  std::vector<Event> events;
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < newPairs_.size()) {
    if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
      events.push_back({pairs_[i++], &Component::OnTriggerExit});
    } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
      events.push_back({newPairs_[j++], &Component::OnTriggerEnter});
    } else {
      events.push_back({newPairs_[j++], &Component::OnTriggerStay});
      ++i;
    }
  }
  std::stable_partition(events.begin(), events.end(),
                        [](const Event& e) { return e.callback == &Component::OnTriggerExit; });
  pairs_.swap(newPairs_);

  for (const Event& e : events) {
    Deliver(e.pair.a->gameObject(), *e.pair.b, e.callback);
    Deliver(e.pair.b->gameObject(), *e.pair.a, e.callback);
  }
}

}  // namespace engine
