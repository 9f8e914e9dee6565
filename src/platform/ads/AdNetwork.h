// The advert network as the game reaches it: banner views, interstitials and the one shared rewarded
// video, each loaded with an AdRequest and reporting back through events. Events arrive on the game's main
// thread, never from inside the call that caused them (a load reports on a later frame at the earliest),
// so a handler may load, show or destroy freely.
//
// A handler is one std::function per event; subscribing again replaces it. Handlers that reach a
// component should hold an engine::Ref to it: the shared rewarded video outlives any one subscriber.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"

namespace ads {

// In the network's own units (density-independent pixels).
struct AdSize {
  int width = 0, height = 0;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};
inline constexpr AdSize kBannerSize{320, 50};
inline constexpr AdSize kMediumRectangleSize{300, 250};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> closed;
  std::function<void()> leavingApplication;
};

struct RewardedEvents : AdEvents {
  std::function<void()> started;
  std::function<void(const std::string& type, double amount)> rewarded;
};

// Becomes visible by itself once loaded, unless hidden; Hide and Show only switch visibility.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes it from the screen; it reports nothing more.
  virtual void Destroy() = 0;
  AdEvents events;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Nothing happens unless loaded. A shown interstitial is used up.
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  AdEvents events;
};

class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Returns at once; the video plays on and reports through the events. Nothing happens unless loaded.
  virtual void Show() = 0;
  RewardedEvents events;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual void SetPauseOnBackground(bool pause) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
  // The one shared instance, alive as long as the network.
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
  // Delivers what is due; called once a frame on the main thread with the real frame time.
  virtual void Update(double realDeltaSeconds) {}
};

}  // namespace ads
