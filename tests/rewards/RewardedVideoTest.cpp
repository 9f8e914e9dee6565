// The rewarded-video offers: which source plays, the toast when none can, and the payment once the video
// has left the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "rewards/RewardedVideoOffers.h"
#include "rewards/RewardsScene.h"

namespace test_support {
namespace {

// The recorder's whole entry, with the word toast in front, because the tests compare complete
// entries.
const std::string kToast = "toast Sorry! Please check your internet connection";

// Settings that decide whether a video loads, such as offline, have to be set before BuildOffers,
// because the first loads land inside it. The pointers below are null until it has run.
class RewardedVideoTest : public RewardsTest {
 protected:
  // The controller with its first loads landed (the network's rewarded video among them, unless failing),
  // and the offers with their two buttons.
  void BuildOffers() {
    ads = &BuildController();
    Build([&](engine::World& w) {
      auto& panel = w.CreateObject("Offers");
      offers = &panel.AddComponent<RewardedVideoOffers>();
      coins = &w.CreateObject("Rewarded_Coins", &panel).AddComponent<engine::Button>();
      gems = &w.CreateObject("Rewarded_Gems", &panel).AddComponent<engine::Button>();
      offers->Rewarded_Coins = &coins->gameObject();
      offers->Rewarded_Gems = &gems->gameObject();
    });
    // The services have no load delay here, so two frames are enough for the loads to land before
    // a test presses an offer.
    Step(2);
  }
  struct Totals {
    int coins, gems;
    friend bool operator==(const Totals&, const Totals&) = default;
  };
  Totals totals() { return {store().GetInt("totalscore"), store().GetInt("totalgems")}; }
  // The player sits the card out for its close delay and closes it.
  void CloseCard() {
    // One second matches closableAfterSeconds in both services' settings; the card cannot be
    // closed before that.
    StepSeconds(1.0);
    // The video service is tried first, and a false return passes the close on to the network, so
    // one helper serves whichever source played.
    if (!videos.CloseCard()) network.CloseCard();
    Step();
  }

  AdsController* ads = nullptr;
  RewardedVideoOffers* offers = nullptr;
  engine::Button* coins = nullptr;
  engine::Button* gems = nullptr;
};

// One offer and what it should leave behind: the coin offer takes 100 coins to 150, the gem offer
// takes 10 gems to 15, and the button that was pressed is the one left unusable.
struct OfferCase {
  const char* name;
  bool gemOffer;
  int coins, gems;  // the totals from 100 coins and 10 gems
  bool coinsUsable, gemsUsable;
};

class EachOffer : public RewardedVideoTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(EachOffer, PaysOnlyItsOwnBalanceAndDisablesOnlyItsOwnButton) {
  const OfferCase& c = GetParam();
  BuildOffers();
  store().SetInt("totalscore", 100);
  store().SetInt("totalgems", 10);
  if (c.gemOffer) {
    offers->Gems_bundle_rew();
  } else {
    offers->coins_bundle_rew();
  }
  EXPECT_EQ(totals(), (Totals{100, 10})) << "nothing is paid while the card is up";
  EXPECT_EQ(coins->interactable, c.coinsUsable);
  EXPECT_EQ(gems->interactable, c.gemsUsable);
  CloseCard();
  EXPECT_EQ(totals(), (Totals{c.coins, c.gems}));
  EXPECT_EQ(store().GetInt("RewardedVideo"), 0);
  // Payment does not bring the pressed button back; it is still off after the card has closed.
  EXPECT_EQ(coins->interactable, c.coinsUsable);
  EXPECT_EQ(gems->interactable, c.gemsUsable);
  EXPECT_TRUE(toasts().empty());
}

INSTANTIATE_TEST_SUITE_P(Offers, EachOffer,
                         ::testing::Values(OfferCase{"coins", false, 150, 10, false, true},
                                           OfferCase{"gems", true, 100, 15, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedVideoTest, AnOfferOnABalanceNearTheTopStopsAtTheTop) {
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  BuildOffers();
  // Each balance is one short of the room its offer needs: kMax - 49 + 50 and kMax - 4 + 5 both
  // pass the largest 32-bit value by one. Plain addition would overflow, so the payment has to
  // stop at kMax.
  store().SetInt("totalscore", kMax - 49);
  store().SetInt("totalgems", kMax - 4);
  offers->coins_bundle_rew();
  CloseCard();
  // The second offer needs a video of its own, so one is made ready by hand instead of waiting for
  // a load.
  videos.SetReady("rewardedVideo", true);
  offers->Gems_bundle_rew();
  CloseCard();
  EXPECT_EQ(totals(), (Totals{kMax, kMax}));
}

TEST_F(RewardedVideoTest, WithBothReadyTheVideoServicePlaysAndTheNetworksVideoStaysForLater) {
  BuildOffers();
  ASSERT_TRUE(videos.IsReady("rewardedVideo"));
  ASSERT_TRUE(ads->rewardBasedVideo->IsLoaded());
  offers->coins_bundle_rew();
  ASSERT_TRUE(videos.card().has_value());
  EXPECT_EQ(videos.card()->name, "rewardedVideo");
  EXPECT_FALSE(network.card().has_value());
  EXPECT_TRUE(ads->rewardBasedVideo->IsLoaded());
  // Ten seconds is the full videoSeconds, so this close counts as a complete watch and logs the
  // shown line. A close after one second would be logged as skipped.
  StepSeconds(10.0);
  videos.CloseCard();
  EXPECT_EQ(world.LogCount("VEXA The ad Video was successfully shown."), 1);
}

TEST_F(RewardedVideoTest, TheNetworksVideoServesOnceAndThenTheOfferShowsTheToast) {
  // This comes before BuildOffers because its frames run the loads; set later, the service would
  // already hold a video and play first.
  videos.settings.offline = true;
  BuildOffers();
  offers->Gems_bundle_rew();
  ASSERT_TRUE(network.card().has_value());
  EXPECT_EQ(network.card()->kind, ads::CardKind::RewardedVideo);
  EXPECT_EQ(totals(), (Totals{0, 0}));
  StepSeconds(10.0);
  network.CloseCard();
  // The payment is already there straight after the close, with no further frame stepped.
  EXPECT_EQ(totals(), (Totals{0, 5}));
  // Measures from the first opened line to the end of the log, so a stray or missing line among
  // the closing events changes the count.
  EXPECT_EQ(world.logLines().end() - std::find(world.logLines().begin(), world.logLines().end(),
                                               "HandleRewardBasedVideoOpened event received"),
            4);  // opened, started, rewarded, closed: the last four lines
  // The event speaks of 1 coins while the gem offer has just paid 5 gems: the amount follows the
  // offer that was pressed, not the event.
  EXPECT_TRUE(world.LogContains("HandleRewardBasedVideoRewarded event received for 1 coins"));
  EXPECT_TRUE(world.LogContains("HandleRewardBasedVideoClosed event received"));

  StepSeconds(5.0);  // the network's video is not loaded again within the run
  offers->coins_bundle_rew();
  EXPECT_EQ(toasts(), std::vector<std::string>{kToast});
  EXPECT_EQ(totals(), (Totals{0, 5}));
  // A press that ends in the toast leaves the button usable, so the player can try again, as the
  // last part of this test does.
  EXPECT_TRUE(coins->interactable);

  videos.SetReady("rewardedVideo", true);  // unless the service has one by then
  offers->coins_bundle_rew();
  CloseCard();
  EXPECT_EQ(totals(), (Totals{50, 5}));
}

TEST_F(RewardedVideoTest, WithNoVideoAnywhereTheToastShowsAndNothingIsPaid) {
  network.settings.offline = true;
  videos.settings.offline = true;
  BuildOffers();
  EXPECT_TRUE(world.LogContains("HandleRewardBasedVideoFailedToLoad event received with message: Network Error"));
  offers->coins_bundle_rew();
  offers->Gems_bundle_rew();
  // One toast for each press, so the first refusal does not silence the second.
  EXPECT_EQ(toasts(), (std::vector<std::string>{kToast, kToast}));
  EXPECT_EQ(totals(), (Totals{0, 0}));
  EXPECT_EQ(store().GetInt("RewardedVideo"), 0);
  EXPECT_TRUE(coins->interactable);
  EXPECT_TRUE(gems->interactable);
}

// failShow makes the service fail when it is asked to show, and watch is the number of seconds the
// card stays up before it is closed.
struct OutcomeCase {
  const char* name;
  bool failShow;
  double watch;
  const char* line;
};

class AnyOutcome : public RewardedVideoTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AnyOutcome, TheOfferPaysOnceTheVideoIsOverWhateverItsOutcome) {
  const OutcomeCase& c = GetParam();
  BuildOffers();
  // Set after the load has landed, so the offer still finds a ready video and only the showing
  // goes wrong.
  videos.settings.failShow = c.failShow;
  offers->coins_bundle_rew();
  EXPECT_EQ(store().GetInt("totalscore"), 0);
  StepSeconds(c.watch);
  videos.CloseCard();
  Step();
  EXPECT_TRUE(world.LogContains(c.line));
  // Both outcomes pay the same 50 coins as a full watch, because payment depends on the video
  // being over and not on how it ended.
  EXPECT_EQ(store().GetInt("totalscore"), 50);
}

// One second is the close delay but far short of the ten-second video, so that close counts as a
// skip.
INSTANTIATE_TEST_SUITE_P(Outcomes, AnyOutcome,
                         ::testing::Values(OutcomeCase{"skipped", false, 1.0,
                                                       "VEXA The ad Video was skipped before reaching the end."},
                                           OutcomeCase{"failed", true, 0.0, "VEXA The ad Video failed to be shown."}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test_support
