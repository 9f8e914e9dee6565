// Awake / OnEnable / Start / OnDisable: when they run and in which order.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::World;

// Probes write a line for each engine callback, and the tests compare the order of those lines.
// Build runs its whole function first and only then wakes the new objects. Switching an object or
// component on or off between frames calls OnEnable or OnDisable inside the call itself, but Start
// waits for the beginning of the next frame, ahead of its physics steps. Take empties the journal
// so that the next check starts fresh, whereas Only filters the lines and leaves them in place.
class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, SceneBuildAwakesWholeTreeBeforeAnyStart) {
  Build([&](World& w) {
    Probe& a = Spawn(w, "A");
    Spawn(w, "C", &a.gameObject());
    Spawn(w, "B");
    // Written by the builder itself; its place ahead of every Awake line shows that waking waits
    // until the builder has returned.
    journal.Add("built");
  });
  // Each object gets Awake and OnEnable as a pair before the next one is woken. C comes before B
  // both by creation and by tree position, so this order does not tell the two rules apart.
  EXPECT_EQ(journal.Take(), (Lines{"built", "A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "B.Awake", "B.OnEnable"}));

  Step();  // 1/60 s: no physics step yet
  // Each phase visits all the objects before the next phase begins, so B has started before A gets
  // its first Update.
  EXPECT_EQ(journal.Take(), (Lines{"A.Start", "C.Start", "B.Start", "A.Update", "C.Update", "B.Update", "A.LateUpdate",
                                   "C.LateUpdate", "B.LateUpdate"}));
  Step();
  EXPECT_EQ(journal.Only({"Start", "Awake", "OnEnable"}), Lines{});
}

TEST_F(Lifecycle, AwakeSeesTheWholeTreeOfItsLoad) {
  bool sawSibling = false;
  Build([&](World& w) {
    Probe& a = Spawn(w, "A");
    // A is spawned before B, so this finds B with its Probe only because Awake is held back until
    // the whole builder has run.
    a.On("Awake", [&] { sawSibling = w.Find("B") != nullptr && w.Find("B")->GetComponent<Probe>() != nullptr; });
    Spawn(w, "B");
  });
  EXPECT_TRUE(sawSibling);
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstPhysicsStep) {
  Build([&](World& w) { Spawn(w, "A"); });
  journal.Take();
  world.Frame(0.05f);  // two whole steps
  EXPECT_EQ(journal.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
  Probe* a = nullptr;
  Build([&](World& w) {
    a = &Spawn(w, "A");
    // Switched off before anything is woken: Awake still comes, while OnEnable and Start are held
    // back.
    a->SetEnabled(false);
  });
  EXPECT_EQ(journal.Take(), Lines{"A.Awake"});
  Step(3, 0.04f);
  EXPECT_EQ(journal.Take(), Lines{});

  a->SetEnabled(true);
  // OnEnable has already run by the time SetEnabled returns; Start is still to come.
  EXPECT_EQ(journal.Take(), Lines{"A.OnEnable"});
  world.Frame(0.04f);
  EXPECT_EQ(journal.Take(), (Lines{"A.Start", "A.FixedUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentEnabledDuringAFrameStartsInTheNextFrame) {
  Probe* a = nullptr;
  bool enable = false;
  Build([&](World& w) {
    Probe& b = Spawn(w, "B");
    a = &Spawn(w, "A");
    a->SetEnabled(false);
    b.On("Update", [&] {
      if (enable) a->SetEnabled(true);
    });
  });
  // Gets B started and out of the way while A is still disabled.
  Step(1, 0.04f);
  journal.Take();

  enable = true;
  world.Frame(0.04f);
  enable = false;
  // A is enabled from inside B's Update, so its OnEnable appears there, but it joins neither the
  // Update nor the LateUpdate of this frame.
  EXPECT_EQ(journal.Take(), (Lines{"B.FixedUpdate", "B.FixedUpdate", "B.Update", "A.OnEnable", "B.LateUpdate"}));
  world.Frame(0.04f);
  // 0.04 s is two steps, and each step visits B and A before the next one begins.
  EXPECT_EQ(journal.Take(), (Lines{"A.Start", "B.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate",
                                   "B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ReactivationRunsOnEnableOnlyNeverAwakeOrStartAgain) {
  Probe* a = nullptr;
  Build([&](World& w) { a = &Spawn(w, "A"); });
  Step();
  journal.Take();

  a->gameObject().SetActive(false);
  Step();
  a->gameObject().SetActive(true);
  a->SetEnabled(false);
  a->SetEnabled(true);
  Step();
  // The first OnDisable and OnEnable pair comes from the object, the second from the component.
  // FixedUpdate is left out because 1/60 s frames carry a remainder, so whether a frame has a step
  // depends on the frames before it.
  EXPECT_EQ(journal.Except({"FixedUpdate"}),
            (Lines{"A.OnDisable", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, RedundantActivationCallsAreIgnored) {
  Probe* a = nullptr;
  Build([&](World& w) { a = &Spawn(w, "A"); });
  journal.Take();
  a->gameObject().SetActive(true);
  a->SetEnabled(true);
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(false);
  a->SetEnabled(false);  // while inactive: no callback
  a->SetEnabled(true);
  // Six calls leave one line, from the first SetActive(false). The component's own switch changes
  // nothing visible while its object is inactive.
  EXPECT_EQ(journal.Take(), Lines{"A.OnDisable"});
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationWithItsChildren) {
  GameObject* parent = nullptr;
  Build([&](World& w) {
    Probe& p = Spawn(w, "P");
    Spawn(w, "C", &p.gameObject());
    Probe& hidden = Spawn(w, "H", &p.gameObject());
    // H is switched off in its own right as well as through its parent, so activating P later does
    // not reach it.
    hidden.gameObject().SetActive(false);
    p.gameObject().SetActive(false);
    parent = &p.gameObject();
  });
  Step();
  EXPECT_EQ(journal.Take(), Lines{});
  // Find passes over inactive objects, including those that are inactive only because of a parent.
  EXPECT_FALSE(world.Find("C"));

  parent->SetActive(true);
  // The Awake calls held back since the build run inside SetActive, parent first, each followed by
  // its OnEnable.
  EXPECT_EQ(journal.Take(), (Lines{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  EXPECT_TRUE(parent->activeInHierarchy());
  EXPECT_FALSE(world.Find("H"));

  Step();
  EXPECT_EQ(journal.Except({"FixedUpdate"}),
            (Lines{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
  journal.Take();

  // Switched off in activation order, parent first.
  parent->SetActive(false);
  EXPECT_EQ(journal.Take(), (Lines{"P.OnDisable", "C.OnDisable"}));
  EXPECT_TRUE(world.Find("C") == nullptr);
}

// Both ways an object can appear mid-frame: created, or an inactive one switched on.
TEST_F(Lifecycle, ObjectActivatedDuringAFrameGetsItsFirstUpdateNextFrame) {
  for (const bool createIt : {true, false}) {
    SCOPED_TRACE(createIt ? "created" : "switched on");
    World w;
    auto j = std::make_shared<Journal>();
    GameObject* late = nullptr;
    bool act = false;
    w.BuildNow([&](World& bw) {
      auto& a = bw.CreateObject("A").AddComponent<Probe>(j, "A");
      if (!createIt) {
        late = &bw.CreateObject("X");
        late->AddComponent<Probe>(j, "X");
        late->SetActive(false);
      }
      a.On("Update", [&] {
        if (!act) return;
        // Cleared before acting, so X appears in one frame only.
        act = false;
        if (createIt)
          w.CreateObject("X").AddComponent<Probe>(j, "X");
        else
          late->SetActive(true);
      });
    });
    // A zero-length frame gets A started without running a physics step.
    w.Frame(0.0f);
    j->Take();

    act = true;
    w.Frame(0.0f);
    // X is woken on the spot, inside A's Update, but gets no Update or LateUpdate in this frame,
    // whichever way it appeared.
    EXPECT_EQ(j->Take(), (Lines{"A.Update", "X.Awake", "X.OnEnable", "A.LateUpdate"}));
    w.Frame(0.04f);
    EXPECT_EQ(j->Take(), (Lines{"X.Start", "A.FixedUpdate", "X.FixedUpdate", "A.FixedUpdate", "X.FixedUpdate",
                                "A.Update", "X.Update", "A.LateUpdate", "X.LateUpdate"}));
  }
}

TEST_F(Lifecycle, InstantiateBuildsTheWholeCopyBeforeAwake) {
  // The template is a function that builds a new tree each time it is called, so two copies share
  // no objects.
  world.RegisterTemplate("Crate", [&](World& w) -> GameObject& {
    Probe& root = Spawn(w, "Crate");
    Spawn(w, "Lid", &root.gameObject());
    journal.Add("built");
    return root.gameObject();
  });
  ASSERT_TRUE(world.HasTemplate("Crate"));

  GameObject* copy = world.Instantiate("Crate", {1, 2, 3});
  ASSERT_NE(copy, nullptr);
  // The clone's object is renamed, while its probe keeps the name it was spawned with; that is why
  // the journal lines still begin with "Crate.".
  EXPECT_EQ(copy->name(), "Crate(Clone)");
  EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copy->transform().childCount(), 1);
  EXPECT_EQ(journal.Take(), (Lines{"built", "Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable"}));

  GameObject* second = world.Instantiate("Crate");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, copy);
  Step();
  EXPECT_EQ(journal.Count("Crate.Start"), 2);
}

TEST_F(Lifecycle, InstantiateUnderAParentAndUnknownTemplate) {
  world.RegisterTemplate("Lamp", [&](World& w) -> GameObject& { return Spawn(w, "Lamp").gameObject(); });
  GameObject& holder = world.CreateObject("Holder");
  holder.transform().SetPosition({10, 0, 0});
  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
  GameObject* lamp = world.Instantiate("Lamp", {1, 0, 0}, glm::quat(1, 0, 0, 0), &holder);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->parent(), &holder);

  const std::size_t before = world.objectCount();
  EXPECT_EQ(world.Instantiate("Lantern"), nullptr);
  // An unknown name must leave nothing half built: the result is null, the object count is
  // unchanged and the name is logged.
  EXPECT_EQ(world.objectCount(), before);
  EXPECT_TRUE(Logged({"Lantern"})) << LogText();
}

TEST_F(Lifecycle, DestroyRunsOnDestroyAtTheEndOfTheFrameForTheWholeTree) {
  Probe* a = nullptr;
  bool kill = false;
  Build([&](World& w) {
    a = &Spawn(w, "A");
    Spawn(w, "Child", &a->gameObject());
    Spawn(w, "B").On("Update", [&] {
      // Called after A and Child have had their Update. Both still get LateUpdate, since
      // destruction waits for the end of the frame.
      if (kill) w.Destroy(a->gameObject());
      // Reset at once, because after this frame `a` no longer points at a live object and must not
      // be passed to Destroy again.
      kill = false;
    });
  });
  Step();
  journal.Take();

  kill = true;
  Step();
  const Lines frame = journal.Except({"FixedUpdate"});
  journal.Take();
  ASSERT_GE(frame.size(), 2u);
  // Still in the frame's lists until the end of the frame, then torn down last.
  EXPECT_EQ(Lines(frame.begin(), frame.begin() + 6),
            (Lines{"A.Update", "Child.Update", "B.Update", "A.LateUpdate", "Child.LateUpdate", "B.LateUpdate"}));
  const Lines tail(frame.begin() + 6, frame.end());
  // Only counts are checked, which leaves the order of parent and child open.
  EXPECT_EQ(std::count(tail.begin(), tail.end(), "A.OnDestroy"), 1);
  EXPECT_EQ(std::count(tail.begin(), tail.end(), "Child.OnDestroy"), 1);
  EXPECT_EQ(world.Find("A"), nullptr);
  EXPECT_EQ(world.Find("Child"), nullptr);
  Step();
  EXPECT_EQ(journal.Except({"FixedUpdate"}), (Lines{"B.Update", "B.LateUpdate"}));
}

}  // namespace
}  // namespace engine_test
