// The timed scene change and the keep-across-scenes marker.
#include "support/WorldFixture.h"
#include "util/AAA.h"
#include "util/Dontdestroyonload.h"

namespace test_support {
namespace {

class SceneChange : public WorldTest {
 protected:
  void SetUp() override {
    world.SetBuildList({{"Splash",
                         [](engine::World& w) {
                           w.CreateObject("Timer").AddComponent<AAA>();
                           auto& keep = w.CreateObject("Keeper");
                           w.CreateObject("KeptChild", &keep);
                           // The marker sits on a child, not on the root. Keeping Keeper and the
                           // unmarked sibling KeptChild therefore shows that the marker reaches up
                           // to the root and down its whole tree, while Dropped is the unmarked
                           // root for comparison.
                           w.CreateObject("Child", &keep).AddComponent<Dontdestroyonload>();
                           w.CreateObject("Dropped");
                         }},
                        {"Menu", [](engine::World& w) { w.CreateObject("MenuRoot"); }}});
    world.LoadSceneNow(0);
  }
};

TEST_F(SceneChange, TheMenuLoadsThreeSecondsAfterActivationAndTheMarkedTreeStays) {
  // The two waits end at 2.9 s and 3.1 s, a frame either side of the 3 s limit, so rounding in the
  // 0.1 s steps can't decide the result.
  StepSeconds(2.9, 0.1f);
  EXPECT_EQ(world.sceneIndex(), 0);
  StepSeconds(0.2, 0.1f);
  EXPECT_EQ(world.sceneIndex(), 1);
  EXPECT_NE(world.Find("MenuRoot"), nullptr);
  EXPECT_NE(world.Find("Keeper"), nullptr) << "the whole tree of the marked object";
  EXPECT_NE(world.Find("KeptChild"), nullptr);
  EXPECT_EQ(world.Find("Dropped"), nullptr);
  EXPECT_EQ(world.Find("Timer"), nullptr);
}

TEST_F(SceneChange, ATimerDestroyedBeforeItsTimeLoadsNothing) {
  world.Destroy(*world.Find("Timer"));
  // Four seconds is well past the 3 s delay, so a load still pending after the object's
  // destruction would show up here.
  StepSeconds(4.0, 0.1f);
  EXPECT_EQ(world.sceneIndex(), 0);
}

}  // namespace
}  // namespace test_support
