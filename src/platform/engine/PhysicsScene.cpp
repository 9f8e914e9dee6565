#include "platform/engine/PhysicsScene.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace engine {

void PhysicsScene::Add(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c)) {
    colliders_.push_back(col);
  } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
    bodies_.push_back(body);
    RefreshBodies(c.gameObject());  // colliders that woke before their body
  }
}

void PhysicsScene::IntegrateBodies(float dt) {
  for (Rigidbody* body : bodies_)
    if (!body->isKinematic && body->isActiveAndEnabled()) body->Integrate(dt);
}

void PhysicsScene::RefreshBodies(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) c->body_ = c->GetComponentInParent<Rigidbody>();
}

// Receivers are listed because they override trigger callbacks (see src/CMakeLists.txt).
void PhysicsScene::Deliver(const Event& e) {
  auto to = [kind = e.kind](GameObject& receiver, Collider& other) {
    if (!receiver.activeInHierarchy_ || receiver.destroying_) return;
    for (std::size_t i = 0; i < receiver.triggerReceivers_.size(); ++i) {
      Component& c = *receiver.triggerReceivers_[i];
      // A callback may switch the receiver off: the rest of its components then hear nothing.
      if (!c.enabled_ || !receiver.activeInHierarchy_) continue;
      switch (kind) {
        case Event::Enter: c.OnTriggerEnter(other); break;
        case Event::Stay: c.OnTriggerStay(other); break;
        case Event::Exit: c.OnTriggerExit(other); break;
      }
    }
  };
  to(e.a->gameObject(), *e.b);
  to(e.b->gameObject(), *e.a);
}

void PhysicsScene::EndPairsOf(Collider& collider) {
  for (const Pair& p : pairs_)
    if (p.a == &collider || p.b == &collider) Deliver({p.a, p.b, Event::Exit});
}

void PhysicsScene::ForgetDestroyed() {
  std::erase_if(pairs_, [](const Pair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(foundPairs_, [](const Pair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(colliders_, [](Collider* c) { return c->destroyed_; });
  std::erase_if(sweep_, [](const SweepEntry& e) { return e.collider->destroyed_; });
  std::erase_if(bodies_, [](Rigidbody* b) { return b->destroyed_; });
}

void PhysicsScene::SortSweep() {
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

void PhysicsScene::DetectTriggers() {
  // An object waiting for the end of the frame to be removed still counts; its pairs end when it goes.
  auto live = [](const Collider& c) { return c.activeAndEnabled_; };
  // Refresh the sweep list in place: drop colliders switched off, add new ones, take fresh bounds; note
  // whether anything that decides the pairs changed since the last step.
  bool changed = false;
  std::size_t kept = 0;
  for (std::size_t i = 0, n = sweep_.size(); i < n; ++i) {
    SweepEntry& e = sweep_[i];
    Collider* c = e.collider;
    if (!live(*c)) {
      c->inSweep_ = false;
      changed = true;
      continue;
    }
    const Transform& t = c->object_->transform_;
    // Still the box this entry took (game code may have refreshed the cached bounds since: hence the
    // version), and the same kind of collider on the same body.
    const bool same = !t.dirty_ && t.worldVersion_ == c->boundsVersion_ && c->boundsComputed_ == e.version &&
                      c->BoundsCached() && c->isTrigger == e.trigger && c->body_ == e.body;
    if (!same) {
      changed = true;
      const Aabb box = c->worldBounds();
      e = {box, c, c->boundsComputed_, c->body_, c->isTrigger};
    }
    if (kept != i) sweep_[kept] = e;
    ++kept;
  }
  sweep_.resize(kept);
  for (Collider* c : colliders_)
    if (!c->inSweep_ && live(*c)) {
      c->inSweep_ = true;
      changed = true;
      const Aabb box = c->worldBounds();
      sweep_.push_back({box, c, c->boundsComputed_, c->body_, c->isTrigger});
    }
  // Nothing moved, came, went or changed kind: the pairs are the last step's.
  if (!changed) {
    for (const Pair& p : pairs_) Deliver({p.a, p.b, Event::Stay});
    return;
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
                               [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; });
  if (same) {
    for (const Pair& p : pairs_) Deliver({p.a, p.b, Event::Stay});
    return;
  }
  foundPairs_ = newPairs_;
  std::sort(newPairs_.begin(), newPairs_.end());

  // Merge with the last step: every exit first, then enters and stays, each in pair order. The events are
  // written out before any callback runs.
  exits_.clear();
  events_.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < newPairs_.size()) {
    if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
      exits_.push_back({pairs_[i].a, pairs_[i].b, Event::Exit});
      ++i;
    } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
      events_.push_back({newPairs_[j].a, newPairs_[j].b, Event::Enter});
      ++j;
    } else {
      events_.push_back({newPairs_[j].a, newPairs_[j].b, Event::Stay});
      ++i;
      ++j;
    }
  }
  pairs_.swap(newPairs_);

  for (const Event& e : exits_) Deliver(e);
  for (const Event& e : events_) Deliver(e);
}

}  // namespace engine
