// Trigger detection against a check of every pair, one by one, over a scene that keeps moving.
#include <gtest/gtest.h>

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
  c.isTrigger = trigger;
  c.size = size;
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

TEST(TriggerSweep, MatchesEveryPairCheckedOneByOne) {
  World w;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-6, 6), size(0.5f, 2.5f), jitter(-0.3f, 0.3f), chance(0, 1);
  struct Item {
    GameObject* object;
    Collider* box;
    PairTracker* tracker;
    bool body;
  };
  std::vector<Item> items;
  w.BuildNow([&](World& bw) {
    for (int i = 0; i < 50; ++i) {
      GameObject& o = bw.CreateObject("O" + std::to_string(i));
      o.transform().SetPosition({pos(rng), pos(rng), pos(rng)});
      const bool body = chance(rng) < 0.5f;
      if (body) o.AddComponent<Rigidbody>();
      Collider& box = AddBox(o, chance(rng) < 0.3f, {size(rng), size(rng), size(rng)});
      items.push_back({&o, &box, &o.AddComponent<PairTracker>(), body});
    }
  });
  using Pairs = std::set<std::pair<const Collider*, const Collider*>>;
  auto expected = [&] {
    Pairs out;
    for (const Item& a : items)
      for (const Item& b : items) {
        if (&a == &b || !a.object->activeInHierarchy() || !b.object->activeInHierarchy()) continue;
        if (!(a.box->isTrigger || b.box->isTrigger) || !(a.body || b.body)) continue;
        if (a.box->worldBounds().Overlaps(b.box->worldBounds())) out.insert({a.box, b.box});
      }
    return out;
  };
  Pairs previous;
  int overlapsSeen = 0;
  for (int step = 0; step < 200; ++step) {
    for (Item& it : items) {
      it.tracker->entered.clear();
      it.tracker->stayed.clear();
      it.tracker->exited.clear();
      if (it.body) it.object->transform().Translate({jitter(rng), jitter(rng), jitter(rng)});
      if (it.object->activeSelf() ? chance(rng) < 0.03f : chance(rng) < 0.2f)
        it.object->SetActive(!it.object->activeSelf());
    }
    w.Frame(kStep);
    const Pairs current = expected();
    overlapsSeen += static_cast<int>(current.size());
    for (const Item& it : items) {
      if (!it.object->activeInHierarchy()) continue;
      SCOPED_TRACE(it.object->name() + " at step " + std::to_string(step));
      std::set<const Collider*> now, before;
      for (const auto& [a, b] : current)
        if (a == it.box) now.insert(b);
      for (const auto& [a, b] : previous)
        if (a == it.box) before.insert(b);
      std::set<const Collider*> stay, enter, exit;
      for (const Collider* c : now) (before.count(c) ? stay : enter).insert(c);
      for (const Collider* c : before)
        if (!now.count(c)) exit.insert(c);
      ASSERT_EQ(it.tracker->problems, std::vector<std::string>{});
      ASSERT_EQ(it.tracker->inside, now);
      ASSERT_EQ(it.tracker->entered, enter);
      ASSERT_EQ(it.tracker->stayed, stay);
      ASSERT_EQ(it.tracker->exited, exit);
    }
    previous = current;
  }
  EXPECT_GT(overlapsSeen, 200) << "the scene should keep some pairs overlapping";
}

}  // namespace
}  // namespace engine_test
