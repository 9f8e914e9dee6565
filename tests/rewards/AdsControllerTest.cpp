// The advert controller: what its activation starts, the banners of the first scene, the show and hide
// operations, the interstitial cycle with its retry delay offline, and the video with interstitial fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards/RewardsScene.h"

namespace test_support {
namespace {

using ads::AdPosition;

class AdsControllerTest : public RewardsTest {
 protected:
  // Visibility of [top banner, bottom banner, bottom rectangle, smaller rectangle].
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (const auto& b : network.Banners()) out.push_back(b.visible);
    return out;
  }
  int Count(const std::string& line) const { return world.LogCount(line); }
};

TEST_F(AdsControllerTest, ActivationStartsBothServicesAndLoadsWithTheBuiltRequest) {
  store().SetInt("RewardedVideo", 1);
  BuildController();
  EXPECT_EQ(store().GetInt("RewardedVideo"), 0);
  EXPECT_TRUE(network.initialized());
  EXPECT_EQ(network.appId(), "app");
  EXPECT_TRUE(network.pauseOnBackground());
  EXPECT_EQ(videos.gameId(), "game");
  EXPECT_FALSE(videos.testMode());
  EXPECT_EQ(network.interstitialCount(), 1);
  EXPECT_EQ(network.loadsStarted(), 2);  // the interstitial and the rewarded video

  const ads::AdRequest expected{.testDevices = {"SIMULATOR", "0123456789abcdef0123456789ABCDEF"},
                                .keywords = {"game"},
                                .gender = ads::Gender::Male,
                                .birthday = {1985, 1, 1},
                                .childDirectedSet = true,
                                .childDirected = false,
                                .extras = {{"color_bg", "9B30FF"}}};
  EXPECT_EQ(*network.lastRequest(), expected);
  EXPECT_EQ(AdvertCalls::Current(), AdsController::Instance());
}

TEST_F(AdsControllerTest, TheFirstSceneControllerPutsUpFourBannersWithTheSmallRectangleHidden) {
  for (const bool test : {false, true}) {
    SCOPED_TRACE(test ? "test ids" : "ids");
    ads::OfflineAdNetwork fresh({.loadDelaySeconds = 0.0});
    ads::Install(&fresh, &videos);
    engine::World w;
    AdsController::_instance = nullptr;
    AdsController::TestIds = test;
    w.BuildNow([](engine::World& w) { w.CreateObject("AdsController").AddComponent<AdsController>(); });
    w.Frame(kFrame);  // Start: creates and loads the banners
    w.Frame(kFrame);  // the loads land
    EXPECT_EQ(fresh.appId(), test ? "test-app" : "app");
    const std::string banner = test ? "test-banner" : "banner", rectangle = test ? "test-banner" : "rectangle";
    const auto banners = fresh.Banners();
    ASSERT_EQ(banners.size(), 4u);
    const struct {
      std::string unit;
      ads::AdSize size;
      AdPosition position;
      bool visible;
    } want[] = {{banner, ads::kBannerSize, AdPosition::Top, true},
                {banner, ads::kBannerSize, AdPosition::BottomRight, true},
                {rectangle, ads::kMediumRectangleSize, AdPosition::BottomLeft, true},
                {rectangle, {250, 250}, AdPosition::BottomLeft, false}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(banners[i].unitId, want[i].unit) << i;
      EXPECT_EQ(banners[i].size, want[i].size) << i;
      EXPECT_EQ(banners[i].position, want[i].position) << i;
      EXPECT_EQ(banners[i].visible, want[i].visible) << i;
    }
    EXPECT_EQ(w.LogCount("HandleAdLoaded event received"), 4);
    ads::Install(&network, &videos);
  }
}

TEST_F(AdsControllerTest, AControllerActivatedAfterTheFirstSecondCreatesNoBanners) {
  StepSeconds(1.1);
  BuildController();
  Step(2);
  EXPECT_TRUE(network.Banners().empty());
  EXPECT_EQ(network.interstitialCount(), 1);  // the rest of its activation still runs
}

TEST_F(AdsControllerTest, ShowAndHideActOnlyOnExactArgumentsAndOnTheirOwnPlacements) {
  AdsController& ads = BuildController();
  Step(2);
  ads._Rect_Bottom("hide");
  ads._Banner_Top("hide");
  ASSERT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
  for (const char* s : {"Show", "SHOW", "show ", "", "shown", "hideshow"}) {
    ads._Rect_Bottom(s);
    ads._Banner_Top(s);
    ads._Banner_Bottom(s);
    ads._Rect_Bottom_Half(s);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false})) << '"' << s << '"';
  }
  ads._Rect_Bottom("show");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, false}));
  ads._Banner_Bottom("hide");  // the rectangle stays
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
  ads._Rect_Bottom_Half("show");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, true}));
  ads._Rect_Bottom("hide");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
  ads._Banner_Top("show");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(AdsControllerTest, AnInterstitialIsShownWhenLoadedAndAFreshOneLoadsAfterItCloses) {
  network.settings.loadDelaySeconds = 0.5;
  AdsController& ads = BuildController();
  Step();
  const int loads = network.loadsStarted();
  ads.ShowInterstitial();  // not loaded yet: only a new request
  EXPECT_FALSE(network.card().has_value());
  EXPECT_EQ(network.interstitialCount(), 1);
  EXPECT_EQ(network.loadsStarted(), loads + 1);
  StepSeconds(1.2);  // loaded, and past the one-second request, which would replace a shown interstitial
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 1);
  ads.ShowInterstitial();
  ASSERT_TRUE(network.card().has_value());
  EXPECT_EQ(network.card()->name, "interstitial");
  StepSeconds(1.0);
  ASSERT_TRUE(network.CloseCard());
  EXPECT_EQ(Count("HandleInterstitialOpened event received"), 1);
  EXPECT_EQ(Count("HandleInterstitialClosed event received"), 1);
  StepSeconds(0.6);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 2);
}

TEST_F(AdsControllerTest, OfflineFailedInterstitialLoadsAreRetriedAfterADoublingDelayThatResetsOnSuccess) {
  network.settings.offline = true;
  videos.settings.offline = true;
  AdsController& ads = BuildController();
  const std::string failed = "HandleInterstitialFailedToLoad event received with message: Network Error";
  // Failure times: the first load fails on the first frame, then each retry one delay after the last
  // failure (and lands a frame later). OneSecondRequest at 1 s finds no interstitial loaded and requests too.
  std::vector<int> failuresAt;  // whole seconds at which the count went up
  int seen = 0;
  for (int frame = 0; frame < 60 * 200; ++frame) {
    Step();
    if (Count(failed) > seen) {
      seen = Count(failed);
      failuresAt.push_back(static_cast<int>(world.time().time));
    }
  }
  // Every failure is logged; the gaps between them double up to a minute: a dozen requests in 200 s.
  std::vector<int> gaps;
  for (std::size_t i = 1; i < failuresAt.size(); ++i) gaps.push_back(failuresAt[i] - failuresAt[i - 1]);
  EXPECT_EQ(gaps, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60}));
  EXPECT_EQ(ads.interstitialRetryDelay(), AdsController::kLastRetrySeconds);
  EXPECT_EQ(network.loadsStarted(), 1 /*rewarded*/ + 4 /*banners*/ + seen);

  network.settings.offline = false;
  StepSeconds(61);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 1);
  EXPECT_EQ(ads.interstitialRetryDelay(), AdsController::kFirstRetrySeconds);
  // Offline again: the next failure is retried after a second, not a minute.
  network.settings.offline = true;
  ads.ShowInterstitial();  // shows the loaded one
  StepSeconds(1.0);
  ASSERT_TRUE(network.CloseCard());  // closing requests a fresh one, which fails
  const int failuresBefore = Count(failed);
  Step(2);
  EXPECT_EQ(Count(failed), failuresBefore + 1);
  const int loads = network.loadsStarted();
  StepSeconds(1.1);
  EXPECT_EQ(network.loadsStarted(), loads + 1);
}

TEST_F(AdsControllerTest, AVideoIsShownWhenReadyAndTheInterstitialOtherwise) {
  videos.settings.loadDelaySeconds = 2.0;
  AdsController& ads = BuildController();
  StepSeconds(1.2);
  ads.ShowVideoOrInterstitial();  // no video ready yet
  ASSERT_TRUE(network.card().has_value());
  EXPECT_FALSE(videos.card().has_value());
  StepSeconds(1.0);
  network.CloseCard();
  ASSERT_TRUE(videos.IsReady("video"));
  ads.ShowVideoOrInterstitial();
  ASSERT_TRUE(videos.card().has_value());
  EXPECT_EQ(videos.card()->name, "video");
  StepSeconds(1.0);
  videos.CloseCard();
  EXPECT_EQ(Count("VEXA The ad Video was skipped before reaching the end."), 1);
}

TEST_F(AdsControllerTest, ASecondControllerDoesNotReplaceTheFirstAndInstanceFindsOneWhenNoneIsStored) {
  AdsController& first = BuildController();
  AdsController& second = BuildController();
  EXPECT_EQ(AdsController::Instance(), &first);
  EXPECT_EQ(network.interstitialCount(), 2);  // the copy still runs its activation
  EXPECT_NE(&first, &second);

  AdsController::_instance = nullptr;
  EXPECT_EQ(AdsController::Instance(), &first);
  world.LoadScene(0);
}

}  // namespace
}  // namespace test_support
