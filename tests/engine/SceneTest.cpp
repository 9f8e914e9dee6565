// Scene loads, persistent objects, destruction and Ref<T>.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

// Two scenes are registered, Menu at index 0 and Level at index 1, and the tests move between
// them. LoadSceneNow switches at once and is called between frames, while LoadScene and
// LoadSceneAsync only record a request that is carried out at the end of the next or running
// frame. SetUp loads nothing, so a test begins by loading Menu itself. What was woken, torn down
// or kept is then read from the journal, from Find and from Ref handles.
class Scenes : public EngineTest {
 protected:
  // Set by a test and cleared by A's Update, so a load is requested in one frame only.
  bool requestLoad = false;
  void SetUp() override {
    world.SetBuildList({{"Menu",
                         [&](World& w) {
                           Probe& a = Spawn(w, "A");
                           Spawn(w, "B", &a.gameObject());
                           a.On("Update", [&] {
                             if (!requestLoad) return;
                             requestLoad = false;
                             w.LoadScene("Level");
                             // Notes the index right after the request; the expected 0 shows that
                             // the scene has not changed under the running Update.
                             journal.Add("requested in scene " + std::to_string(w.sceneIndex()));
                           });
                         }},
                        {"Level", [&](World& w) { Spawn(w, "N"); }}});
  }
};

TEST_F(Scenes, LoadSceneNowAwakesTheSceneBeforeAnyStart) {
  world.LoadSceneNow(0);
  EXPECT_EQ(world.sceneIndex(), 0);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(journal.Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  Step();
  EXPECT_EQ(journal.Only({"Start"}), (Lines{"A.Start", "B.Start"}));
}

TEST_F(Scenes, LoadRequestedInAFrameHappensAtItsEnd) {
  world.LoadSceneNow(0);
  Step();
  journal.Take();

  requestLoad = true;
  Step();
  // The old scene finishes its LateUpdate, is taken down object by object with OnDisable before
  // OnDestroy, and only then is N woken. N.Start is missing because it belongs to the next frame.
  EXPECT_EQ(journal.Except({"FixedUpdate"}),
            (Lines{"A.Update", "requested in scene 0", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable",
                   "A.OnDestroy", "B.OnDisable", "B.OnDestroy", "N.Awake", "N.OnEnable"}));
  journal.Take();
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_EQ(world.sceneName(), "Level");
  EXPECT_EQ(world.Find("A"), nullptr);
  Step();
  EXPECT_EQ(journal.Except({"FixedUpdate"}), (Lines{"N.Start", "N.Update", "N.LateUpdate"}));
}

TEST_F(Scenes, LoadByIndexOrNameAndUnknownOnesAreLoggedAndIgnored) {
  struct Case {
    const char* what;
    std::function<void(World&)> request;
    int scene;
    const char* logged;
  };
  // With two scenes the valid indices are 0 and 1, so 2 is the first one past the end. A null
  // `logged` marks a request that should succeed.
  const Case cases[] = {
      {"by index", [](World& w) { w.LoadScene(1); }, 1, nullptr},
      {"by name", [](World& w) { w.LoadScene("Level"); }, 1, nullptr},
      {"async by index", [](World& w) { w.LoadSceneAsync(1); }, 1, nullptr},
      {"index past the end", [](World& w) { w.LoadScene(2); }, 0, "2"},
      {"negative index", [](World& w) { w.LoadScene(-1); }, 0, "-1"},
      {"unknown name", [](World& w) { w.LoadScene("Nowhere"); }, 0, "Nowhere"},
      {"unknown name, async", [](World& w) { w.LoadSceneAsync("Nowhere"); }, 0, "Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Returns to Menu after a case that moved to Level, and the log is cleared so that an earlier
    // case's message cannot satisfy this one.
    world.LoadSceneNow(0);
    world.ClearLog();
    c.request(world);
    EXPECT_EQ(world.sceneIndex(), 0) << "nothing happens before the end of the frame";
    Step();
    EXPECT_EQ(world.sceneIndex(), c.scene);
    EXPECT_EQ(world.Find(c.scene == 0 ? "A" : "N") != nullptr, true);
    if (c.logged) {
      EXPECT_TRUE(Logged({c.logged})) << LogText();
    }
  }
}

TEST_F(Scenes, AsyncLoadIsDoneAfterTheFrameEnds) {
  world.LoadSceneNow(0);
  auto progress = world.LoadSceneAsync("Level");
  ASSERT_NE(progress, nullptr);
  // The returned object is kept and read again after the frame: a request made between frames
  // stays at 0 until the next frame ends.
  EXPECT_FALSE(progress->isDone);
  EXPECT_EQ(progress->progress, 0.0f);
  EXPECT_EQ(progress->sceneIndex, 1);
  Step();
  EXPECT_TRUE(progress->isDone);
  EXPECT_EQ(progress->progress, 1.0f);
  EXPECT_EQ(world.sceneIndex(), 1);
}

TEST_F(Scenes, PersistentObjectSurvivesWithItsChildrenAndIsNotWokenAgain) {
  world.LoadSceneNow(0);
  GameObject& keeper = world.CreateObject("Keeper");
  keeper.AddComponent<Probe>(journalPtr, "Keeper");
  GameObject& child = world.CreateObject("KeeperChild", &keeper);
  child.AddComponent<Probe>(journalPtr, "KeeperChild");
  // Called on the child, but the mark goes to its root, so Keeper and everything below it stays.
  world.DontDestroyOnLoad(child);  // applies to the root
  Step();
  journal.Take();

  world.LoadScene(1);
  Step();
  ASSERT_NE(world.Find("Keeper"), nullptr);
  ASSERT_NE(world.Find("KeeperChild"), nullptr);
  EXPECT_EQ(world.Find("KeeperChild")->parent(), world.Find("Keeper"));
  EXPECT_EQ(world.Find("A"), nullptr);
  journal.Take();
  Step();
  // Keeper and its child have no Start line because they started before the load, and they come
  // ahead of N, which was created after them.
  EXPECT_EQ(journal.Except({"FixedUpdate"}), (Lines{"N.Start", "Keeper.Update", "KeeperChild.Update", "N.Update",
                                                  "Keeper.LateUpdate", "KeeperChild.LateUpdate", "N.LateUpdate"}));
}

TEST_F(Scenes, RefGoesNullWhenTheObjectIsRemoved) {
  world.LoadSceneNow(0);
  GameObject* a = world.Find("A");
  Ref<GameObject> object = a;
  Ref<Probe> probe = a->GetComponent<Probe>();
  // B is a child of A and is never destroyed directly, so this handle shows that removing a parent
  // also clears handles to components further down.
  Ref<Probe> child = world.Find("B")->GetComponent<Probe>();
  Ref<engine::Component> base = probe;
  EXPECT_TRUE(object && probe && child && base);
  EXPECT_EQ(base, probe.get());

  world.Destroy(*a);
  EXPECT_TRUE(object) << "still there until the end of the frame";
  EXPECT_TRUE(object->destroying());
  Step();
  for (bool alive : {bool(object), bool(probe), bool(child), bool(base)}) EXPECT_FALSE(alive);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(probe.get(), nullptr);
  // A handle whose target is gone compares equal to one that was never set.
  EXPECT_EQ(child, Ref<Probe>());
  // Using a dead handle ends the process with a message instead of reading freed memory.
  // EXPECT_DEATH runs the access in a child process, so the test itself carries on.
  EXPECT_DEATH((void)probe->name, "destroyed");
}

TEST_F(Scenes, RefToASceneObjectGoesNullAfterALoad) {
  world.LoadSceneNow(0);
  Ref<Probe> probe = world.Find("A")->GetComponent<Probe>();
  world.LoadScene(1);
  Step();
  EXPECT_FALSE(probe);
}

TEST_F(Scenes, DestroyingTwiceOrAParentAndItsChildTearsDownOnce) {
  world.LoadSceneNow(0);
  GameObject* a = world.Find("A");
  // The child is queued before its parent, and the parent twice. All three calls come before the
  // frame, so the pointers are still good.
  world.Destroy(*world.Find("B"));
  world.Destroy(*a);
  world.Destroy(*a);
  Step();
  EXPECT_EQ(journal.Count("A.OnDestroy"), 1);
  EXPECT_EQ(journal.Count("B.OnDestroy"), 1);
  // Menu holds only A and B, so nothing is left.
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Scenes, DelayedDestroyHappensAtTheEndOfTheFrameItFallsDue) {
  world.LoadSceneNow(0);
  // Held as a Ref because a raw pointer could not tell that its object is gone.
  Ref<GameObject> a = world.Find("A");
  world.Destroy(*a, 0.125f);
  // Three frames reach 0.09375 s, short of 0.125 s; the fourth lands on it exactly, since 1/32 has
  // an exact binary form.
  Step(3, 1.0f / 32);
  EXPECT_TRUE(a);
  Step(1, 1.0f / 32);
  EXPECT_FALSE(a);
}

}  // namespace
}  // namespace engine_test
