// The offline advert network and video service: every path a real one can take, driven by settings and
// by the player's touches, and what they leave on the screen for the frontend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"

namespace {

using ads::OfflineSettings;

// Records every event of a set of handlers as a word, in order.
struct Recorder {
  std::vector<std::string> events;
  // The handlers capture `this`, so the recorder must stay at its address for as long as the
  // advert can still raise events.
  void Wire(ads::AdEvents& e) {
    e.loaded = [this] { events.push_back("loaded"); };
    e.failedToLoad = [this](const std::string& m) { events.push_back("failed " + m); };
    e.opening = [this] { events.push_back("opening"); };
    e.closed = [this] { events.push_back("closed"); };
    e.leavingApplication = [this] { events.push_back("left"); };
  }
  void Wire(ads::RewardedEvents& e) {
    // The cast picks the AdEvents overload. Without it this call would choose itself again and
    // recurse without end.
    Wire(static_cast<ads::AdEvents&>(e));
    e.started = [this] { events.push_back("started"); };
    e.rewarded = [this](const std::string& type, double amount) {
      // The amount is cut to a whole number to keep the word short: 1.0 is recorded as "rewarded
      // coins 1".
      events.push_back("rewarded " + type + " " + std::to_string(static_cast<int>(amount)));
    };
  }
};

TEST(OfflineAdNetwork, LoadsReportOnlyAfterTheirDelay) {
  struct Case {
    const char* name;
    OfflineSettings settings;
    const char* outcome;
  };
  // Fill is set to its two ends so that the outcome is certain. The offline case keeps fill at 1.0
  // to show that being offline outweighs it and gives its own message.
  const Case cases[] = {
      {"fills", {.fill = 1.0, .loadDelaySeconds = 0.5}, "loaded"},
      {"no fill", {.fill = 0.0, .loadDelaySeconds = 0.5}, "failed No fill"},
      {"offline", {.fill = 1.0, .loadDelaySeconds = 0.5, .offline = true}, "failed Network Error"},
  };
  for (const Case& c : cases) {
    ads::OfflineAdNetwork network(c.settings);
    auto ad = network.CreateInterstitial("unit");
    Recorder r;
    r.Wire(ad->events);
    ad->LoadAd({});
    network.Update(0.0);  // nothing reports from inside the call or before the delay
    // The total is now 0.49 s, just short of the 0.5 s delay. The next 0.02 s brings it to 0.51 s,
    // and the outcome has to land in that update.
    network.Update(0.49);
    EXPECT_TRUE(r.events.empty()) << c.name;
    network.Update(0.02);
    EXPECT_EQ(r.events, std::vector<std::string>{c.outcome}) << c.name;
    // Only the filled case may leave the advert ready; both failures must leave it not loaded.
    EXPECT_EQ(ad->IsLoaded(), std::string(c.outcome) == "loaded") << c.name;
  }
}

TEST(OfflineAdNetwork, BannersShowThemselvesOnceLoadedUnlessHidden) {
  ads::OfflineAdNetwork network({.loadDelaySeconds = 0.1});
  auto top = network.CreateBanner("b", ads::kBannerSize, ads::AdPosition::Top);
  auto half = network.CreateBanner("r", {250, 250}, ads::AdPosition::BottomLeft);
  top->LoadAd({});
  half->LoadAd({});
  half->Hide();  // hidden before it has loaded: it must not appear when the load lands
  // A single step of 0.2 s covers the 0.1 s delay of both banners.
  network.Update(0.2);
  // The list is expected in order of creation: the top banner at 0, the hidden one at 1.
  const auto banners = network.Banners();
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_TRUE(banners[0].visible);
  EXPECT_EQ(banners[0].position, ads::AdPosition::Top);
  // Hiding stops the banner from appearing, not from loading, so a later Show needs no new load.
  EXPECT_TRUE(banners[1].loaded);
  EXPECT_FALSE(banners[1].visible);
  EXPECT_EQ(banners[1].size, (ads::AdSize{250, 250}));
  half->Show();
  EXPECT_TRUE(network.Banners()[1].visible);
  top->Destroy();
  // Destroy takes the entry out of the list at once, without an update, and the remaining banner
  // moves to index 0.
  ASSERT_EQ(network.Banners().size(), 1u);
  EXPECT_EQ(network.Banners()[0].unitId, "r");
}

TEST(OfflineAdNetwork, AnInterstitialCardClosesOnlyAfterItsWait) {
  ads::OfflineAdNetwork network({.loadDelaySeconds = 0.0, .closableAfterSeconds = 3.0});
  auto ad = network.CreateInterstitial("unit");
  Recorder r;
  r.Wire(ad->events);
  ad->LoadAd({});
  // Even with a delay of zero the load lands in an update and not inside LoadAd, so this step is
  // needed before Show.
  network.Update(0.0);
  ad->Show();
  ASSERT_TRUE(network.card().has_value());
  EXPECT_EQ(network.card()->kind, ads::CardKind::Interstitial);
  EXPECT_FALSE(ad->IsLoaded());  // a shown advert is used up
  auto other = network.CreateInterstitial("other");
  other->LoadAd({});
  // This lets the second advert load while the first card is up. It adds 0 s to the card's time,
  // so the card's wait is not shortened.
  network.Update(0.0);
  other->Show();  // one card at a time: this one stays loaded
  EXPECT_EQ(network.card()->name, "unit");
  EXPECT_TRUE(other->IsLoaded());
  network.Update(2.9);  // with the update above, 2.9 s shown
  // Closing is refused at 2.9 s of the 3 s wait. The last 0.1 s below makes the same call succeed.
  EXPECT_FALSE(network.CloseCard());
  // A click reports that the player left the application but does not close the card, which is why
  // "left" comes before "closed".
  network.ClickCard();
  network.Update(0.1);
  EXPECT_TRUE(network.CloseCard());
  EXPECT_FALSE(network.card().has_value());
  // Only the first advert is wired to the recorder. The refused close must leave no trace, so
  // "closed" appears once.
  EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
}

TEST(OfflineAdNetwork, TheRewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
  // Both times reach the 5 s after which the card may be closed, so CloseCard succeeds in both
  // rounds and the reward is the only difference: none at 5 s, one at 15 s.
  for (const double watched : {5.0, 15.0}) {
    ads::OfflineAdNetwork network({.loadDelaySeconds = 0.0, .closableAfterSeconds = 5.0, .videoSeconds = 15.0});
    Recorder r;
    // The network keeps one rewarded video. Handlers set through this call serve the LoadAd and
    // Show made through later calls.
    r.Wire(network.RewardBasedVideo().events);
    network.RewardBasedVideo().LoadAd({}, "rewarded");
    network.Update(0.0);
    network.RewardBasedVideo().Show();
    network.Update(watched);
    ASSERT_TRUE(network.CloseCard());
    std::vector<std::string> expected{"loaded", "opening", "started"};
    // The reward has to be reported before the close, so a frontend that acts on "closed" already
    // knows about it.
    if (watched >= 15.0) expected.push_back("rewarded coins 1");
    expected.push_back("closed");
    EXPECT_EQ(r.events, expected) << watched;
  }
}

TEST(OfflineAdNetwork, DestroyedViewsAndViewsOutlivingTheNetworkStayQuiet) {
  // Declared outside the inner block so that it outlives the network and would still catch a late
  // event.
  Recorder r;
  std::unique_ptr<ads::InterstitialAd> survivor;
  {
    ads::OfflineAdNetwork network({.loadDelaySeconds = 0.0});
    auto ad = network.CreateInterstitial("unit");
    r.Wire(ad->events);
    ad->LoadAd({});
    ad->Destroy();
    // The load was still pending when its advert was destroyed. This update is where it would have
    // reported.
    network.Update(1.0);
    EXPECT_EQ(network.interstitialCount(), 0);
    // Left undestroyed on purpose: the network goes away at the end of this block while the advert
    // is still held.
    survivor = network.CreateInterstitial("unit");
  }
  // With its network gone the advert must accept these calls and do nothing, and its own
  // destruction must not reach back into the network.
  survivor->LoadAd({});
  survivor->Show();
  EXPECT_FALSE(survivor->IsLoaded());
  survivor.reset();
  EXPECT_TRUE(r.events.empty());
}

TEST(OfflineVideoService, PlacementsLoadAfterInitialiseAndReportHowTheyEnded) {
  ads::OfflineVideoService videos({.loadDelaySeconds = 1.0, .closableAfterSeconds = 5.0, .videoSeconds = 15.0});
  // Time that passes before Initialize does not count towards the 1 s load delay.
  videos.Update(5.0);
  EXPECT_FALSE(videos.IsReady("video"));  // nothing loads before the service is started
  videos.Initialize("game", true);
  videos.Update(1.0);
  EXPECT_TRUE(videos.IsReady("video"));
  EXPECT_TRUE(videos.IsReady("rewardedVideo"));
  EXPECT_FALSE(videos.IsReady("other"));

  std::vector<ads::ShowResult> results;
  auto record = [&](ads::ShowResult r) { results.push_back(r); };
  videos.Show("video", record);
  // Showing uses the placement up, so it has to load again before the next show.
  EXPECT_FALSE(videos.IsReady("video"));
  videos.Update(4.0);
  // 4 s of the 5 s wait have passed, so the card stays. One more second allows the close.
  EXPECT_FALSE(videos.CloseCard());
  videos.Update(1.0);
  EXPECT_TRUE(videos.CloseCard());  // at 5 s of 15: skipped
  videos.Update(1.0);               // and loading again
  ASSERT_TRUE(videos.IsReady("video"));
  videos.Show("video", record);
  // The whole 15 s have been watched, so this close reports Finished instead of Skipped.
  videos.Update(15.0);
  EXPECT_TRUE(videos.CloseCard());
  videos.Show("video", record);  // not ready yet: fails, reported on the next update
  // The third Show has failed but has not called back yet. Its result must not arrive from inside
  // Show.
  EXPECT_EQ(results.size(), 2u);
  videos.Update(0.0);
  EXPECT_EQ(results, (std::vector{ads::ShowResult::Skipped, ads::ShowResult::Finished, ads::ShowResult::Failed}));
}

TEST(OfflineVideoService, OfflineNothingBecomesReadyAndAFailingShowReportsFailed) {
  ads::OfflineVideoService videos({.loadDelaySeconds = 1.0, .offline = true});
  videos.Initialize("game", false);
  videos.Update(10.0);
  // Many small steps after the long one give any repeated attempt its chance to succeed wrongly
  // while offline.
  for (int i = 0; i < 20; ++i) videos.Update(1.0);
  EXPECT_FALSE(videos.IsReady("video"));

  // The settings are changed on the running service and take effect without another Initialize.
  videos.settings.offline = false;
  videos.Update(1.0);
  EXPECT_TRUE(videos.IsReady("video"));  // the service kept trying by itself

  // The placement is ready here, so the failure comes from the show itself. It must put up no card
  // and still report on the next update.
  videos.settings.failShow = true;
  std::vector<ads::ShowResult> results;
  videos.Show("video", [&](ads::ShowResult r) { results.push_back(r); });
  videos.Update(0.0);
  EXPECT_FALSE(videos.card().has_value());
  EXPECT_EQ(results, std::vector{ads::ShowResult::Failed});
}

}  // namespace
