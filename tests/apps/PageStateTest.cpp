// The facts the page's query hook hands a browser test: read from the live game, not remembered.
#include <gtest/gtest.h>

#include <string>

#include "PageState.h"
#include "SimSession.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/SharedState.h"

namespace {

// Shared state is reset before and after each test, so values such as the coins cannot leak into
// the next one. The build list is set before a test loads scenes by index.
class PageStateTest : public ::testing::Test {
 protected:
  PageStateTest() {
    ResetSharedState();
    world.SetBuildList(content::BuildList());
  }
  ~PageStateTest() override { ResetSharedState(); }

  // The JSON is built anew on each call, which lets a test poll this inside Until and see the
  // current frame.
  bool Has(const std::string& piece) { return PageStateJson(world).find(piece) != std::string::npos; }

  engine::World world;
  // Holds on to the world, so it is declared after it and is destroyed first.
  SimSession session{world, 1.0f / 60.0f};
};

TEST_F(PageStateTest, FollowsTheMenuAndTheGarage) {
  world.prefs().SetInt("totalscore", 1234);
  world.LoadSceneNow(1);
  ASSERT_TRUE(session.Until([&] { return world.Find("OnPlay") != nullptr; }, 5));
  // One piece spans several neighbouring keys, so it fixes their order as well as their values.
  // The coins come from the "totalscore" preference set above.
  EXPECT_TRUE(Has("\"scene\":\"Menu\",\"sceneIndex\":1,\"screen\":\"MENU\",\"coins\":1234,"))
      << PageStateJson(world);
  // Outside a level both keys are still present, as null, so a script need not test for a missing
  // key.
  EXPECT_TRUE(Has("\"throttle\":null,\"throttleBand\":null")) << PageStateJson(world);
  EXPECT_TRUE(Has(",\"frame\":" + std::to_string(world.time().frameCount) + "}")) << PageStateJson(world);

  session.Press("OnPlay");
  ASSERT_TRUE(session.Until([&] { return world.Find("TrainMenuPlus") != nullptr; }, 5));
  EXPECT_TRUE(Has("\"screen\":\"TRAIN\"")) << PageStateJson(world);
}

TEST_F(PageStateTest, InALevelTellsTheThrottleAndItsBand) {
  ASSERT_EQ(session.EnterLevel(1, 1), "");
  EXPECT_TRUE(Has("\"screen\":\"GAME\"")) << PageStateJson(world);
  EXPECT_TRUE(Has("\"throttle\":0.0000,")) << PageStateJson(world);
  session.Frame();
  EXPECT_FALSE(WidgetCanvasRect(world, content::kThrottleName)) << "the HUD is hidden while the train departs";
  // The handle only gets a rectangle once the HUD is shown, so the slider is set after this wait.
  ASSERT_TRUE(session.Until([&] { return WidgetCanvasRect(world, content::kThrottleName).has_value(); }, 10));
  ASSERT_TRUE(session.SetSlider(content::kThrottleName, 5.0f));
  // Polled, because the new value and its band need not show in the same frame. Throttle 5 belongs
  // to band 4.
  EXPECT_TRUE(session.Until([&] { return Has("\"throttle\":5.0000,\"throttleBand\":4,"); }, 2)) << PageStateJson(world);
}

TEST_F(PageStateTest, AWidgetsRectIsItsCanvasRectAndOnlyWhileActive) {
  world.LoadSceneNow(1);
  ASSERT_TRUE(session.Until([&] { return world.Find("OnPlay") != nullptr; }, 5));
  // The expected rectangle is read from the widget's own transform. The exact comparisons below
  // hold because nothing may scale or round it on the way.
  const engine::Rect want = world.Find("OnPlay")->GetComponent<engine::RectTransform>()->rect();
  const auto got = WidgetCanvasRect(world, "OnPlay");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->x, want.min.x);
  EXPECT_EQ(got->y, want.min.y);
  EXPECT_EQ(got->width, want.size().x);
  EXPECT_EQ(got->height, want.size().y);
  EXPECT_FALSE(WidgetCanvasRect(world, "no such widget"));
  EXPECT_FALSE(WidgetCanvasRect(world, content::kThrottleName)) << "the throttle lives in the level";

  session.Press("OnPlay");
  ASSERT_TRUE(session.Until([&] { return world.Find("TrainMenuPlus") != nullptr; }, 5));
  EXPECT_FALSE(WidgetCanvasRect(world, "OnPlay")) << "the menu's button is hidden in the garage";
}

}  // namespace
