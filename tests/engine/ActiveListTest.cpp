// Per-type lists of components on active objects: what lookups and the frontend read instead of scanning.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::World;

// Checks what a world's lookups report while objects come, go and change: by component type
// through Active and FindObjectsOfType, by tag through FindWithTag, and through the
// StructureVersion counter. The tests create their objects in Build or straight in the world,
// change them, and compare the answer at once; Step runs only after a destruction, to show that
// the answer holds once the frame has passed. Type lists are expected in activation order, tag
// lookups in creation order.
class ActiveList : public EngineTest {
 protected:
  // Copies the names out, so a result stays comparable after the list changes. T must have a name
  // member, as Probe and the types derived from it do.
  template <class T>
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (T* p : world.Active<T>()) out.push_back(p->name);
    return out;
  }
};

TEST_F(ActiveList, FollowsActivationDeactivationAndDestructionInActivationOrder) {
  Probe *a = nullptr, *b = nullptr, *c = nullptr;
  Build([&](World& w) {
    a = &Spawn(w, "A");
    // B is registered under both types, so deactivating it must take it out of both lists.
    b = &Spawn<FollowerProbe>(w, "B");
    c = &Spawn(w, "C");
  });
  EXPECT_EQ(Names<Probe>(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Names<FollowerProbe>(), (std::vector<std::string>{"B"})) << "a derived type has its own list";

  b->gameObject().SetActive(false);
  c->SetEnabled(false);
  EXPECT_EQ(Names<Probe>(), (std::vector<std::string>{"A", "C"})) << "a disabled component on an active object stays";
  EXPECT_EQ(Names<FollowerProbe>(), std::vector<std::string>{});
  b->gameObject().SetActive(true);
  EXPECT_EQ(Names<Probe>(), (std::vector<std::string>{"A", "C", "B"})) << "reactivated goes last";

  world.Destroy(a->gameObject());
  // Checked before and after Step: A leaves the list at the Destroy call, and the end of the frame
  // must not disturb the entries that remain.
  EXPECT_EQ(Names<Probe>(), (std::vector<std::string>{"C", "B"})) << "an object being destroyed is not found";
  Step();
  EXPECT_EQ(Names<Probe>(), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
  EXPECT_EQ(world.FindObjectsOfType<Probe>(true).size(), 2u);
}

TEST_F(ActiveList, ARangeSkipsWhatGoesAndLeavesOutWhatComesWhileItIsWalked) {
  Probe *a = nullptr, *b = nullptr;
  Build([&](World& w) {
    a = &Spawn(w, "A");
    b = &Spawn(w, "B");
  });
  std::vector<std::string> seen;
  for (Probe* p : world.Active<Probe>()) {
    seen.push_back(p->name);
    // Both changes happen while the walk stands on A, the first entry. B goes before it is
    // reached, and twenty probes are appended behind it, so a walk that kept a pointer into the
    // old storage or reread the end would fail here.
    if (p == a) {
      b->gameObject().SetActive(false);
      for (int i = 0; i < 20; ++i) Spawn(world, "new" + std::to_string(i));  // grows the list past capacity
    }
  }
  EXPECT_EQ(seen, std::vector<std::string>{"A"});
  // A plus the twenty new probes; B is still inactive. The newcomers were left out of the running
  // walk only, and a fresh one finds them.
  EXPECT_EQ(Names<Probe>().size(), 21u);
}

TEST_F(ActiveList, LookupsInsideABuildSeeObjectsNotYetActivated) {
  size_t seenInAwake = 0;
  Build([&](World& w) {
    // The count is taken inside A's Awake and checked after the build. B is already counted there,
    // although its own activation is still to come.
    Spawn(w, "A").On("Awake", [&] { seenInAwake = engine::FindObjectsOfType<Probe>().size(); });
    Spawn(w, "B");
    GameObject& off = w.CreateObject("off");
    // Switched off before C is attached, so C is never active in the hierarchy.
    off.SetActive(false);
    Spawn(w, "C", &off);
  });
  EXPECT_EQ(seenInAwake, 2u) << "A and B, not C under an inactive parent";
  EXPECT_EQ(engine::FindObjectOfType<Probe>()->name, "A");
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

TEST_F(ActiveList, StructureVersionMovesWithEveryChangeOfShapeAndOnlyThen) {
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  Build([&](World& w) {
    a = &w.CreateObject("a");
    b = &w.CreateObject("b");
  });
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The cases run in order on the same two objects, each starting from what the one before left.
  // After the re-parent b is a child of a, so deactivating a already takes b out, and switching b
  // off next changes nothing that is active.
  const Case cases[] = {
      {"create", [&] { world.CreateObject("c"); }, true},
      {"add a component", [&] { b->AddComponent<Probe>(journalPtr, "b"); }, true},
      {"re-parent", [&] { b->transform().SetParent(&a->transform()); }, true},
      {"deactivate", [&] { a->SetActive(false); }, true},
      {"deactivate a child under an inactive parent", [&] { b->SetActive(false); }, false},
      {"reactivate", [&] { a->SetActive(true); }, true},
      {"move", [&] { a->transform().SetPosition({1, 2, 3}); }, false},
      {"disable a component", [&] { b->GetComponent<Probe>()->SetEnabled(false); }, false},
      {"destroy", [&] { world.Destroy(*b); Step(); }, true},
  };
  for (const Case& c : cases) {
    // Read afresh for each case: only whether the number changed counts, not by how much.
    const std::uint64_t before = engine::StructureVersion();
    c.change();
    EXPECT_EQ(engine::StructureVersion() != before, c.moves) << c.what;
  }
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// Lookups by tag come from an index kept in creation order, so they answer as a scan of every object would.
TEST_F(ActiveList, TagLookupsFollowRetaggingDeactivationAndDestructionInCreationOrder) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  Build([&](World& w) {
    a = &w.CreateObject("a");
    b = &w.CreateObject("b");
    c = &w.CreateObject("c");
  });
  c->SetTag("Player");
  EXPECT_EQ(world.FindWithTag("Player"), c);
  a->SetTag("Player");  // tagged later, made earlier: found first
  EXPECT_EQ(world.FindWithTag("Player"), a);
  EXPECT_EQ(world.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, c}));
  a->SetActive(false);
  EXPECT_EQ(world.FindWithTag("Player"), c);
  c->SetTag("Finish");
  // No active holder is left: a still has the tag but is inactive, and c has just been given
  // another.
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
  // A repeated lookup may answer from memory: every change in between must still show.
  EXPECT_EQ(world.FindWithTag("Finish"), c);
  world.Destroy(*c);  // doomed: no longer found, though it lives to the end of the frame
  EXPECT_EQ(world.FindWithTag("Finish"), nullptr);
  Step();
  EXPECT_EQ(world.FindWithTag("Finish"), nullptr);
  // b never had a tag set, so it answers to the default one.
  EXPECT_EQ(world.FindWithTag("Untagged"), b);

  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent);
  child.SetTag("Finish");
  EXPECT_EQ(world.FindWithTag("Finish"), &child);
  // The child's own active flag and tag stay as they were; the inactive parent alone hides it.
  parent.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Finish"), nullptr);
  parent.SetActive(true);
  EXPECT_EQ(world.FindWithTag("Finish"), &child);
  // a was created before child, so once active and retagged it comes first, although child held
  // the tag earlier.
  GameObject& earlier = *a;
  earlier.SetActive(true);
  earlier.SetTag("Finish");
  EXPECT_EQ(world.FindWithTag("Finish"), &earlier);
}

}  // namespace
}  // namespace engine_test
