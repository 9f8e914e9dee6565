// Trigger detection against a check of every pair, one by one, over a scene that keeps moving.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::World;

constexpr float kStep = 0.02f;  // one physics step per frame

Collider& AddBox(GameObject& o, bool trigger, glm::vec3 size) {
  Collider& c = o.AddComponent<Collider>();
  c.SetTrigger(trigger);
  c.SetSize(size);
  return c;
}

// Tracks what a collider's object has been told, to compare with a brute-force check of every pair. An
// object switched off hears nothing, so it forgets what it was inside, as a game component would.
class PairTracker : public engine::Component {
 public:
  void OnDisable() override { inside.clear(); }
  std::set<const Collider*> inside, entered, stayed, exited;
  std::vector<std::string> problems;
  void OnTriggerEnter(Collider& o) override {
    if (!inside.insert(&o).second) problems.push_back("enter while inside " + o.gameObject().name());
    entered.insert(&o);
  }
  void OnTriggerStay(Collider& o) override {
    if (!inside.count(&o)) problems.push_back("stay while outside " + o.gameObject().name());
    if (!stayed.insert(&o).second) problems.push_back("two stays in a step with " + o.gameObject().name());
  }
  void OnTriggerExit(Collider& o) override {
    if (!inside.erase(&o)) problems.push_back("exit while outside " + o.gameObject().name());
    exited.insert(&o);
  }
};

struct Item {
  GameObject* object;
  Collider* box;
  PairTracker* tracker;
};

// Compares what every active collider's object was told in the last step with a check of every pair.
class PairCheck {
 public:
  explicit PairCheck(std::vector<Item>& items) : items_(items) {}

  // Clears the trackers for the next step.
  void Reset() {
    for (Item& it : items_) it.tracker->entered.clear(), it.tracker->stayed.clear(), it.tracker->exited.clear();
  }
  // After a step; returns the number of overlapping pairs.
  int Check(int step) {
    const Pairs current = Expected();
    for (const Item& it : items_) {
      if (!it.object->activeInHierarchy()) continue;
      SCOPED_TRACE(it.object->name() + " at step " + std::to_string(step));
      std::set<const Collider*> now, before;
      for (const auto& [a, b] : current)
        if (a == it.box) now.insert(b);
      for (const auto& [a, b] : previous_)
        if (a == it.box) before.insert(b);
      std::set<const Collider*> stay, enter, exit;
      for (const Collider* c : now) (before.count(c) ? stay : enter).insert(c);
      for (const Collider* c : before)
        if (!now.count(c)) exit.insert(c);
      EXPECT_EQ(it.tracker->problems, std::vector<std::string>{});
      EXPECT_EQ(it.tracker->inside, now);
      EXPECT_EQ(it.tracker->entered, enter);
      EXPECT_EQ(it.tracker->stayed, stay);
      EXPECT_EQ(it.tracker->exited, exit);
    }
    previous_ = current;
    return static_cast<int>(current.size());
  }

 private:
  using Pairs = std::set<std::pair<const Collider*, const Collider*>>;
  Pairs Expected() const {
    Pairs out;
    for (const Item& a : items_)
      for (const Item& b : items_) {
        if (&a == &b || !a.box->isActiveAndEnabled() || !b.box->isActiveAndEnabled()) continue;
        const Rigidbody* ba = a.box->attachedRigidbody();
        const Rigidbody* bb = b.box->attachedRigidbody();
        if (!(a.box->isTrigger() || b.box->isTrigger()) || !(ba || bb) || ba == bb) continue;
        if (a.box->worldBounds().Overlaps(b.box->worldBounds())) out.insert({a.box, b.box});
      }
    return out;
  }
  std::vector<Item>& items_;
  Pairs previous_;
};

TEST(TriggerSweep, MatchesEveryPairCheckedOneByOne) {
  World w;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.5f, 2.5f), jitter(-0.3f, 0.3f), chance(0, 1);
  std::vector<Item> items;
  w.BuildNow([&](World& bw) {
    for (int i = 0; i < 50; ++i) {
      GameObject& o = bw.CreateObject("O" + std::to_string(i));
      o.transform().SetPosition({pos(rng), pos(rng), pos(rng)});
      if (chance(rng) < 0.5f) o.AddComponent<Rigidbody>();
      Collider& box = AddBox(o, chance(rng) < 0.3f, {size(rng), size(rng), size(rng)});
      items.push_back({&o, &box, &o.AddComponent<PairTracker>()});
    }
  });
  PairCheck check(items);
  int overlapsSeen = 0;
  for (int step = 0; step < 200 && !::testing::Test::HasFailure(); ++step) {
    check.Reset();
    for (Item& it : items) {
      if (it.box->attachedRigidbody()) it.object->transform().Translate({jitter(rng), jitter(rng), jitter(rng)});
      if (it.object->activeSelf() ? chance(rng) < 0.03f : chance(rng) < 0.2f)
        it.object->SetActive(!it.object->activeSelf());
    }
    w.Frame(kStep);
    overlapsSeen += check.Check(step);
  }
  EXPECT_GT(overlapsSeen, 200) << "the scene should keep some pairs overlapping";
}

glm::quat FaceAlong(const glm::vec3& d) { return glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)); }

// Only what changed is looked at again: boxes that move because a parent rig is placed (each way a
// follower places one), boxes whose shape or kind changes, colliders switched off and on by themselves.
TEST(TriggerSweep, MatchesEveryPairWhileRigsTurnAndBoxesChange) {
  World w;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.5f, 2.5f), turn(-0.4f, 0.4f), chance(0, 1);
  std::vector<Item> items;
  std::vector<GameObject*> rigs;
  w.BuildNow([&](World& bw) {
    for (int r = 0; r < 6; ++r) {
      GameObject& rig = bw.CreateObject("Rig" + std::to_string(r));
      rig.transform().SetPosition({pos(rng), 0, pos(rng)});
      if (r % 3 != 2) rig.AddComponent<Rigidbody>();  // a train; the third kind is a static frame
      rigs.push_back(&rig);
      if (r % 2 == 0) {  // the locomotive's own box
        Collider& box = AddBox(rig, false, {1, 1, 2});
        items.push_back({&rig, &box, &rig.AddComponent<PairTracker>()});
      }
      GameObject* parent = &rig;
      for (int c = 0; c < 3; ++c) {  // a chain of cars, each placed on the one before
        GameObject& car = bw.CreateObject(rig.name() + "Car" + std::to_string(c), parent);
        car.transform().SetLocalPosition({0, 0, 1.5f});
        Collider& box = AddBox(car, chance(rng) < 0.5f, {size(rng), 1, size(rng)});
        items.push_back({&car, &box, &car.AddComponent<PairTracker>()});
        parent = &car;
      }
    }
    for (int i = 0; i < 20; ++i) {
      GameObject& o = bw.CreateObject("Zone" + std::to_string(i));
      o.transform().SetPosition({pos(rng), 0, pos(rng)});
      if (i % 4 == 0) o.AddComponent<Rigidbody>();
      Collider& box = AddBox(o, i % 4 != 0, {size(rng), 2, size(rng)});
      items.push_back({&o, &box, &o.AddComponent<PairTracker>()});
    }
  });
  PairCheck check(items);
  std::vector<float> heading(rigs.size(), 0.0f);
  int overlapsSeen = 0;
  for (int step = 0; step < 300 && !::testing::Test::HasFailure(); ++step) {
    check.Reset();
    for (std::size_t r = 0; r < rigs.size(); ++r) {
      engine::Transform& t = rigs[r]->transform();
      heading[r] += turn(rng);
      const glm::vec3 dir{std::sin(heading[r]), 0, std::cos(heading[r])};
      const glm::vec3 to = t.position() + dir * 0.4f;
      switch ((step + r) % 4) {
        case 0: t.SetPositionAndFacing(to, dir, &FaceAlong); break;
        case 1: t.SetPositionAndRotation(to, FaceAlong(dir)); break;
        case 2: t.SetPosition(to); break;
        default: break;  // stands still this step
      }
      if (glm::length(t.position()) > 8) t.SetPosition({0, 0, 0});
    }
    Item& some = items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng)];
    switch (step % 5) {
      case 0: some.box->SetSize({size(rng), 1, size(rng)}); break;
      case 1: some.box->SetCenter({turn(rng), 0, turn(rng)}); break;
      case 2: some.box->SetEnabled(!some.box->enabled()); break;
      case 3: some.box->SetTrigger(!some.box->isTrigger()); break;
      default: some.object->transform().SetLocalScale(glm::vec3(chance(rng) < 0.5f ? 1.0f : 1.5f)); break;
    }
    w.Frame(kStep);
    overlapsSeen += check.Check(step);
  }
  EXPECT_GT(overlapsSeen, 300) << "the scene should keep some pairs overlapping";
}

}  // namespace
}  // namespace engine_test
