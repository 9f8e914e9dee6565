// Scenes for the reward tests: the advert services swapped for offline ones the test holds, the ids filled
// with recognisable values, and the spin wheel's panel with the widgets it needs.
#pragma once

#include <string>

#include "platform/ads/AdServices.h"
#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"
#include "platform/engine/UI.h"
#include "platform/host/Host.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/SharedState.h"
#include "rewards/AdsController.h"
#include "rewards/SpinningWheel.h"
#include "support/WorldFixture.h"

namespace test_support {

class RewardsTest : public WorldTest {
 protected:
  RewardsTest() {
    ResetSharedState();
    ads::Install(&network, &videos);
    host::Recorder().calls.clear();
    AdsController::Ids = {.appId = "app",
                          .testAppId = "test-app",
                          .bannerUnit = "banner",
                          .testBannerUnit = "test-banner",
                          .rectangleUnit = "rectangle",
                          .interstitialUnit = "interstitial",
                          .testInterstitialUnit = "test-interstitial",
                          .rewardedVideoUnit = "rewarded",
                          .videoServiceGameId = "game",
                          .testDeviceId = "0123456789abcdef0123456789ABCDEF"};
  }
  ~RewardsTest() override {
    ads::Install(nullptr, nullptr);
    ResetSharedState();
  }

  AdsController& BuildController() {
    AdsController* c = nullptr;
    Build([&](engine::World& w) { c = &w.CreateObject("AdsController").AddComponent<AdsController>(); });
    return *c;
  }
  prefs::PrefsStore& store() { return world.prefs(); }
  const std::vector<std::string>& toasts() const { return host::Recorder().calls; }

  // Loads land after one frame; cards close after a second.
  ads::OfflineAdNetwork network{{.loadDelaySeconds = 0.0, .closableAfterSeconds = 1.0, .videoSeconds = 10.0}};
  ads::OfflineVideoService videos{{.loadDelaySeconds = 0.0, .closableAfterSeconds = 1.0, .videoSeconds = 10.0}};
};

// The wheel's panel as the menu canvas carries it: a canvas, the panel with the wheel on its pivot, the
// two labels, the spin button and the claim button (hidden until a stop), each button bound to its
// operation.
struct WheelPanel {
  SpinningWheel* wheel = nullptr;
  physics2d::WheelJoint2D* joint = nullptr;
  engine::Button* spin = nullptr;
  engine::Button* claim = nullptr;

  static WheelPanel Build(engine::World& w) {
    WheelPanel p;
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = w.CreateObject("SpinWheelPanel", &canvas);
    panel.AddComponent<engine::RectTransform>().stretch = true;
    auto& pivot = w.CreateObject("Pivot", &panel);
    auto& disc = w.CreateObject("Wheel", &pivot);
    disc.AddComponent<engine::RectTransform>().size = {400, 400};
    disc.AddComponent<engine::Image>().sprite = "wheel";
    p.joint = &pivot.AddComponent<physics2d::WheelJoint2D>();
    p.joint->connectedBody = &disc;
    auto label = [&](const char* name) {
      auto& o = w.CreateObject(name, &panel);
      o.AddComponent<engine::RectTransform>();
      return &o.AddComponent<engine::Text>();
    };
    auto button = [&](const char* name) {
      auto& o = w.CreateObject(name, &panel);
      o.AddComponent<engine::RectTransform>();
      o.AddComponent<engine::Image>();
      return &o.AddComponent<engine::Button>();
    };
    auto* rewardLabel = label("RewardLabel");
    auto* timerLabel = label("TimerLabel");
    p.spin = button("SpinButton");
    p.claim = button("ClaimButton");

    auto& holder = w.CreateObject("SpinningWheel", &canvas);
    p.wheel = &holder.AddComponent<SpinningWheel>();
    p.wheel->spinWheelPanel = &panel;
    p.wheel->rewardLabel = rewardLabel;
    p.wheel->timerLabel = timerLabel;
    p.wheel->pivotPoint = &pivot;
    p.wheel->spinButton = &p.spin->gameObject();
    p.wheel->claimRewardButton = &p.claim->gameObject();
    p.wheel->wheel = &disc;
    p.spin->onClick.push_back(engine::Binding::To(*p.wheel, "SpinButton"));
    p.claim->onClick.push_back(engine::Binding::To(*p.wheel, "ClaimReward"));
    p.claim->gameObject().SetActive(false);
    return p;
  }
};

}  // namespace test_support
