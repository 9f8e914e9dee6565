// Scenes with preparation steps: a background load spreads them over frames and reports how far it is.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"

namespace engine_test {
namespace {

using engine::AsyncLoad;
using engine::World;

// Scenes are loaded here through a world whose build list holds two plain scenes and one with
// preparation steps, and the load handle, the journal and the world's log are then compared with
// what should have happened. The fixture starts each test in the old scene with an empty journal.
// The staged scene's steps collect text that its build puts into an object's name, so finding that
// object proves the steps fed the build. The constants are positions in the build list and must
// keep the order in which the fixture registers the scenes.
constexpr int kOld = 0, kStaged = 1, kPlain = 2;

class StagedLoad : public EngineTest {
 protected:
  // Read when a step runs, not when the preparation is made, so a test can set it at any time
  // before the load reaches that step.
  std::string failingPart;  // the part whose step fails, if any

  void SetUp() override {
    // The lambdas keep a reference to the fixture, so the list is usable only while the fixture
    // lives. The staged entry has an empty middle member and hands over a preparation instead of
    // building directly.
    world.SetBuildList({{"Old", [&](World& w) { Spawn(w, "Old"); }},
                        {"Staged", {}, [&] { return Prepare(); }},
                        {"Plain", [&](World& w) { Spawn(w, "Plain"); }}});
    world.LoadSceneNow(kOld);
    Step();
    journal.Take();
  }

  // Three steps that each read a part; the build names its object after what they read.
  engine::ScenePreparation Prepare() {
    // Shared by the three steps and the build, which run after this method has returned. Each call
    // makes a new string, so a load that starts over builds "Built abc" and not "Built aabc".
    auto read = std::make_shared<std::string>();
    engine::ScenePreparation prep;
    for (const char* part : {"a", "b", "c"})
      prep.steps.push_back([this, read, part]() -> std::string {
        // Noted before the failure check, so a failing step still counts as one that ran.
        journal.Add(std::string("step ") + part);
        if (failingPart == part) return std::string("part ") + part + " is broken";
        *read += part;
        return {};
      });
    prep.build = [this, read](World& w) { Spawn(w, "Built " + *read); };
    return prep;
  }

  // The progress before each frame until the load is done or `frames` have run.
  std::vector<float> Follow(const AsyncLoad& load, int frames = 10) {
    std::vector<float> seen;
    // A load that fails or is replaced does not become done, so the frame limit is what ends the
    // loop for it.
    for (int i = 0; i < frames && !load.isDone; ++i) {
      seen.push_back(load.progress);
      Step();
    }
    return seen;
  }
};

TEST_F(StagedLoad, BackgroundLoadRunsAStepAFrameWhileTheOldSceneRunsThenBuildsFromWhatTheyRead) {
  auto load = world.LoadSceneAsync("Staged");
  EXPECT_EQ(world.currentLoad(), load);
  // Three steps and the build make four equal parts, one for each frame: 0/4, 1/4, 2/4 and 3/4 are
  // seen before the frames, and the fourth frame finishes the load.
  EXPECT_EQ(Follow(*load), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_EQ(world.currentLoad(), nullptr);
  EXPECT_EQ(world.sceneIndex(), kStaged);
  EXPECT_NE(world.Find("Built abc"), nullptr) << "the build uses what the steps read, not a second read";
  // The old scene still updates in the fourth frame, and is destroyed before the new object
  // awakes.
  EXPECT_EQ(journal.Only({"Update", "Awake", "OnDestroy"}),
            (Lines{"Old.Update", "Old.Update", "Old.Update", "Old.Update", "Old.OnDestroy", "Built abc.Awake"}));
  EXPECT_EQ(journal.Count("step a") + journal.Count("step b") + journal.Count("step c"), 3) << "each step once";
}

TEST_F(StagedLoad, PlainLoadsRunEveryStepAtOnce) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"at the end of the frame",
       [&] {
         world.LoadScene(kStaged);
         Step();
       }},
      {"now", [&] { world.LoadSceneNow(kStaged); }},
  };
  for (const auto& [what, load] : cases) {
    SCOPED_TRACE(what);
    // Going back to the old scene makes the index check mean something in the second case, which
    // would otherwise start in the staged scene.
    world.LoadSceneNow(kOld);
    journal.Take();
    load();
    EXPECT_EQ(world.sceneIndex(), kStaged);
    EXPECT_NE(world.Find("Built abc"), nullptr);
    // Compared as a list, so the order of the steps counts as well as their number.
    const Lines steps{"step a", "step b", "step c"};
    Lines ran;
    for (const std::string& line : journal.Take())
      if (line.rfind("step ", 0) == 0) ran.push_back(line);
    EXPECT_EQ(ran, steps);
  }
}

// The newer request wins: the older one's remaining steps never run and its handle says it was replaced.
TEST_F(StagedLoad, ANewerRequestReplacesTheLoadInProgress) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<AsyncLoad>()> newer;
    int scene;
    const char* built;
    int stepsRun;  // by both loads
  };
  // The older load gets one frame, and so one step, before the newer request. A plain scene adds
  // none, which leaves 1; the staged scene starts again and adds three, 1 + 3 = 4.
  const Case cases[] = {
      {"another scene", [&] { return world.LoadSceneAsync(kPlain); }, kPlain, "Plain", 1},
      {"the same scene again: its steps start over", [&] { return world.LoadSceneAsync(kStaged); }, kStaged,
       "Built abc", 4},
      {"a plain load", [&] { return world.LoadScene(kPlain); }, kPlain, "Plain", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.LoadSceneNow(kOld);
    journal.Take();
    auto older = world.LoadSceneAsync(kStaged);
    Step();
    auto newer = c.newer();
    EXPECT_TRUE(older->replaced);
    Follow(*newer);
    EXPECT_TRUE(newer->isDone);
    EXPECT_FALSE(older->isDone);
    EXPECT_EQ(world.sceneIndex(), c.scene);
    EXPECT_NE(world.Find(c.built), nullptr);
    EXPECT_EQ(journal.Count("step a") + journal.Count("step b") + journal.Count("step c"), c.stepsRun);
  }
}

TEST_F(StagedLoad, AnUnknownSceneLeavesTheLoadInProgressAlone) {
  auto load = world.LoadSceneAsync(kStaged);
  // Puts the load one step in, so the refused request arrives while there is progress to lose.
  Step();
  auto refused = world.LoadSceneAsync("Nowhere");
  EXPECT_EQ(refused->error, "no scene named \"Nowhere\" in the build list");
  EXPECT_FALSE(load->replaced);
  Follow(*load);
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(refused->isDone);
}

// A failing step stops the load where it is: the old scene stays, the log and the handle say what is wrong.
TEST_F(StagedLoad, AFailingStepLeavesTheOldSceneInPlace) {
  const std::pair<const char*, std::function<std::shared_ptr<const AsyncLoad>()>> cases[] = {
      {"background",
       [&] {
         auto load = world.LoadSceneAsync(kStaged);
         // Runs all ten frames, since the failed load does not become done; a later step that
         // still ran would show up in the journal.
         Follow(*load);
         return load;
       }},
      {"plain",
       [&] {
         auto load = world.LoadScene(kStaged);
         Step();
         return load;
       }},
  };
  failingPart = "b";
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    // Both cases expect the same message, so the log must be emptied or the first case's line
    // would satisfy the second.
    world.ClearLog();
    journal.Take();
    auto load = run();
    EXPECT_EQ(load->error, "part b is broken");
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.currentLoad(), nullptr);
    EXPECT_EQ(world.sceneIndex(), kOld);
    EXPECT_NE(world.Find("Old"), nullptr);
    EXPECT_EQ(journal.Count("step c"), 0) << "no step after the failing one";
    EXPECT_EQ(journal.Count("Old.OnDestroy"), 0);
    EXPECT_TRUE(world.LogContains("LoadScene: \"Staged\" not loaded: part b is broken")) << LogText();
  }
  world.ClearLog();
  world.LoadSceneNow(kStaged);
  EXPECT_EQ(world.sceneIndex(), kOld) << "a load now fails the same way";
  EXPECT_TRUE(world.LogContains("LoadScene: \"Staged\" not loaded: part b is broken"));
}

}  // namespace
}  // namespace engine_test
