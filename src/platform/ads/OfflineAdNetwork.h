// OfflineAdNetwork: the advert network served by house adverts on this machine, with no connection. Every
// path of the real network can be driven from it: loads that fill, fail for want of fill or fail offline
// (OfflineSettings), banners shown and hidden, full-screen cards opened, clicked through and closed.
//
// Loads complete in Update, `loadDelaySeconds` after they started (never inside LoadAd); a show opens its
// card at once (unless one is up) and reports the opening (and a video's start) in the next Update. CloseCard,
// ClickCard and ClickBanner stand for the player's touches and report at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/HouseAds.h"

namespace ads {

class OfflineAdNetwork : public AdNetwork {
 public:
  explicit OfflineAdNetwork(OfflineSettings settings = {});
  ~OfflineAdNetwork() override;
  OfflineAdNetwork(const OfflineAdNetwork&) = delete;
  OfflineAdNetwork& operator=(const OfflineAdNetwork&) = delete;

  OfflineSettings settings;

  // --- AdNetwork ---
  void Initialize(const std::string& appId) override;
  void SetPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
  RewardBasedVideoAd& RewardBasedVideo() override;
  void Update(double realDeltaSeconds) override;

  // --- what the frontend draws ---
  // Live banner views in creation order (destroyed ones are gone).
  std::vector<HouseBanner> Banners() const;
  const std::optional<HouseCard>& card() const { return card_; }

  // --- the player's touches ---
  // Closes the card once it is closable (false before, or with no card); a rewarded video watched to the
  // end reports its reward before it closes.
  bool CloseCard();
  // Follows the card's advert out of the game.
  void ClickCard();
  // Follows the `index`-th live banner's advert out of the game (opening, then leaving).
  void ClickBanner(std::size_t index);

  // --- for tests and the log ---
  const std::string& appId() const { return appId_; }
  bool initialized() const { return initialized_; }
  bool pauseOnBackground() const { return pauseOnBackground_; }
  int loadsStarted() const { return loadsStarted_; }
  const std::optional<AdRequest>& lastRequest() const { return lastRequest_; }
  // Live (created and not destroyed) interstitials.
  int interstitialCount() const;

  // One advert the network serves; the views hold one each and the network lists the live ones.
  struct Slot {
    enum class Kind { Banner, Interstitial, Rewarded } kind = Kind::Banner;
    OfflineAdNetwork* network = nullptr;  // null once destroyed or the network is gone
    std::uint64_t id = 0;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    AdEvents* events = nullptr;
    RewardedEvents* rewardedEvents = nullptr;  // the rewarded video's, for started and rewarded
    std::optional<double> loadLeft;            // seconds to the end of a running load
    bool loaded = false;
    bool hidden = false;
  };
  void Attach(Slot& slot);
  void Detach(Slot& slot);
  void StartLoad(Slot& slot, const AdRequest& request);
  void OpenCard(Slot& slot, CardKind kind);

 private:
  enum class Event { Loaded, Failed, Opening, Started, Closed, Left, Rewarded };
  struct Due {
    std::uint64_t slot;
    Event event;
    std::string message;
  };
  Slot* Find(std::uint64_t id) const;
  void Fire(const Due& due);

  std::vector<Slot*> slots_;
  std::vector<Due> due_;
  std::optional<HouseCard> card_;
  std::uint64_t cardSlot_ = 0;
  std::uint64_t nextId_ = 1;
  std::unique_ptr<RewardBasedVideoAd> rewarded_;
  std::mt19937 random_;
  std::string appId_;
  bool initialized_ = false;
  bool pauseOnBackground_ = false;
  int loadsStarted_ = 0;
  std::optional<AdRequest> lastRequest_;
};

}  // namespace ads
