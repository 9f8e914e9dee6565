// AdsController: the game's one advert component. It starts the advert network and the second video
// service, keeps the four banner views and the interstitial, and serves the screens' advert calls (through
// AdvertCalls) and the rewarded-video offers. It sits in the first scene and survives scene loads.
//
// Ids come from `Ids` (set from the configuration before the first scene loads); `TestIds` picks the
// network's test ids and starts the video service in test mode. A failed interstitial load is tried
// again after a delay that doubles from kFirstRetrySeconds up to kLastRetrySeconds while loads keep
// failing, and starts over after a load succeeds.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/VideoService.h"
#include "platform/engine/Services.h"
#include "progress/SharedState.h"
#include "rewards/AdvertCalls.h"

class AdsController : public engine::Component, public AdvertCalls {
 public:
  static constexpr bool& TestIds = shared.AdsController.TestIds;
  static constexpr engine::Ref<AdsController>& _instance = shared.AdsController._instance;
  static constexpr ads::AdvertIds& Ids = shared.AdsController.ids;
  static constexpr float kFirstRetrySeconds = 1.0f;
  static constexpr float kLastRetrySeconds = 60.0f;

  // The instance; when none is stored, the first active controller of the loaded scenes, kept across loads.
  static AdsController* Instance();

  std::unique_ptr<ads::BannerView> bannertop, bannerbottom, rectanglebottom, rectanglebottomHalf;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the network's shared one

  // --- placements ("show" or "hide"; any other text does nothing) ---
  void _Rect_Bottom(const std::string& s) override;
  void _Rect_Bottom_Half(const std::string& s);
  void _Banner_Bottom(const std::string& s);
  void _Banner_Top(const std::string& s);

  // --- interstitials ---
  void ShowInterstitial() override;
  void ShowVideoOrInterstitial() override;
  void RequestInterstitial();
  void OneSecondRequest();
  ads::AdRequest CreateAdRequest() const;

  // --- rewarded video ---
  void RequestRewardBasedVideo();
  void ShowRewardedVideo();
  void ShowRewardBasedVideo();
  // Runs `then` once, when the rewarded video last started has gone from the screen (watched, skipped or
  // failed alike); a later start's replaces one still waiting.
  void AfterRewardedVideo(std::function<void()> then);

  // --- event handlers: each writes its one log line ---
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleVideoResult(ads::ShowResult result);
  void HandleRewardedVideoResult(ads::ShowResult result);
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // The delay before the next retry of a failed interstitial load.
  float interstitialRetryDelay() const { return retryDelay_; }

  void Awake() override;
  void Start() override;
  // Hands the real frame time to the advert services, whose events arrive here on the main thread.
  void Update() override;
  void OnDestroy() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  void BannerTop();
  void BannerBottom();
  void RectangleBottom();
  void RectangleBottomHalf();
  void MakeBanner(std::unique_ptr<ads::BannerView>& field, const std::string& unit, ads::AdSize size,
                  ads::AdPosition position);
  void RetryInterstitial();
  const std::string& BannerUnit() const;
  const std::string& RectangleUnit() const;

  void RewardedVideoEnded();

  float retryDelay_ = kFirstRetrySeconds;
  std::function<void()> afterRewarded_;
};
