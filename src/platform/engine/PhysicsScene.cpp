#include "platform/engine/PhysicsScene.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/engine/GameObject.h"

namespace engine {

void PhysicsScene::Add(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c)) {
    col->scene_ = this;
    col->collider_ = true;
    GameObject& o = col->gameObject();
    o.colliders_.push_back(col);
    o.transform_.hasColliders_ = true;
    col->Changed();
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
  for (Collider* c : root.GetComponentsInChildren<Collider>(true))
    if (Rigidbody* body = c->GetComponentInParent<Rigidbody>(); body != c->body_) {
      c->body_ = body;
      c->Changed();
    }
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

void PhysicsScene::DeliverStays() {
  if (!staysValid_) {
    stays_.clear();
    for (const Pair& p : pairs_)
      for (auto [self, other] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}}) {
        GameObject& o = *self->object_;
        for (std::size_t i = 0; i < o.triggerReceivers_.size(); ++i)
          stays_.push_back({o.triggerReceivers_[i], &o, other, i == 0});
      }
    staysValid_ = true;
  }
  // As Deliver decides for each side: the object at its first receiver, each receiver as it comes.
  bool sideLive = false;
  for (const StayCall& s : stays_) {
    if (s.firstOfSide) sideLive = s.object->activeInHierarchy_ && !s.object->destroying_;
    if (sideLive && s.receiver->enabled_ && s.object->activeInHierarchy_) s.receiver->OnTriggerStay(*s.other);
  }
}

void PhysicsScene::EndPairsOf(Collider& collider) {
  for (const Pair& p : pairs_)
    if (p.a == &collider || p.b == &collider) Deliver({p.a, p.b, Event::Exit});
}

void PhysicsScene::ForgetDestroyed() {
  std::erase_if(pairs_, [](const Pair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(foundPairs_, [](const Pair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(changed_, [](Collider* c) { return c->destroyed_; });
  const std::size_t n = sweep_.size();
  std::erase_if(sweep_, [](const SweepEntry& e) { return e.collider && e.collider->destroyed_; });
  if (sweep_.size() != n) Reindex(0);
  std::erase_if(bodies_, [](Rigidbody* b) { return b->destroyed_; });
  staysValid_ = false;
}

void PhysicsScene::Reindex(std::size_t from) {
  for (std::size_t i = from; i < sweep_.size(); ++i)
    if (Collider* c = sweep_[i].collider) c->sweepIndex_ = static_cast<std::uint32_t>(i);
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
      sweep_[j].collider->sweepIndex_ = static_cast<std::uint32_t>(j);
      --j;
      ++moves;
    }
    sweep_[j] = e;
    e.collider->sweepIndex_ = static_cast<std::uint32_t>(j);
    if (moves >= budget) {
      std::sort(sweep_.begin(), sweep_.end(),
                [](const SweepEntry& x, const SweepEntry& y) { return x.box.min.x < y.box.min.x; });
      Reindex(0);
      return;
    }
  }
}

bool PhysicsScene::RefreshSweep() {
  // An object waiting for the end of the frame to be removed still counts; its pairs end when it goes.
  // No callback runs here, so nothing joins the list while it is read.
  bool changed = false;
  std::size_t firstRemoved = sweep_.size();
  for (Collider* c : changed_) {
    c->queued_ = false;
    if (!c->activeAndEnabled_) {
      if (c->inSweep_) {
        c->inSweep_ = false;
        sweep_[c->sweepIndex_].collider = nullptr;
        firstRemoved = std::min<std::size_t>(firstRemoved, c->sweepIndex_);
        changed = true;
      }
      continue;
    }
    const SweepEntry e{c->worldBounds(), c, c->body_, c->isTrigger_};
    if (!c->inSweep_) {
      c->inSweep_ = true;
      c->sweepIndex_ = static_cast<std::uint32_t>(sweep_.size());
      sweep_.push_back(e);
      changed = true;
      continue;
    }
    // Placed again where it was (a standing train is placed every step) changes nothing.
    SweepEntry& old = sweep_[c->sweepIndex_];
    if (std::memcmp(&old.box, &e.box, sizeof e.box) != 0 || old.body != e.body || old.trigger != e.trigger) {
      old = e;
      changed = true;
    }
  }
  changed_.clear();
  if (firstRemoved < sweep_.size()) {
    std::erase_if(sweep_, [](const SweepEntry& e) { return e.collider == nullptr; });
    Reindex(firstRemoved);
  }
  return changed;
}

void PhysicsScene::DetectTriggers() {
  // Nothing moved, came, went or changed kind: the pairs are the last step's.
  if (!RefreshSweep()) {
    DeliverStays();
    return;
  }
  SortSweep();

  newPairs_.clear();
  const std::size_t n = sweep_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SweepEntry& ea = sweep_[i];
    for (std::size_t j = i + 1; j < n && sweep_[j].box.min.x <= ea.box.max.x; ++j) {
      const SweepEntry& eb = sweep_[j];
      if (!ea.trigger && !eb.trigger) continue;
      if (!ea.body && !eb.body) continue;  // two static colliders never report
      if (ea.body == eb.body) continue;    // parts of one body
      if (!ea.box.Overlaps(eb.box)) continue;
      Collider* a = ea.collider;
      Collider* b = eb.collider;
      if (a->id_ > b->id_) std::swap(a, b);
      newPairs_.push_back({a, b, a->id_, b->id_});
    }
  }

  // Most steps find the same pairs in the same sweep order as the last one: all of them stay.
  const bool same = newPairs_.size() == foundPairs_.size() &&
                    std::equal(newPairs_.begin(), newPairs_.end(), foundPairs_.begin(),
                               [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; });
  if (same) {
    DeliverStays();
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
  staysValid_ = false;

  for (const Event& e : exits_) Deliver(e);
  for (const Event& e : events_) Deliver(e);
}

}  // namespace engine
