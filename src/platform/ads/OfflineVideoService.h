// OfflineVideoService: the second video service served by house videos on this machine. Each placement
// named in `placements` loads after Initialize (OfflineSettings: delay, fill, offline) and again after it
// was shown; a load that does not fill is tried again after another delay. A show opens a full-screen
// card; closing it reports Finished once the video has run its length, Skipped before.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/HouseAds.h"
#include "platform/ads/VideoService.h"

namespace ads {

class OfflineVideoService : public VideoService {
 public:
  explicit OfflineVideoService(OfflineSettings settings = {},
                               std::vector<std::string> placements = {"video", "rewardedVideo"});

  OfflineSettings settings;

  // --- VideoService ---
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(ShowResult)> resultCallback) override;
  void Update(double realDeltaSeconds) override;

  // --- what the frontend draws, and the player's touches ---
  const std::optional<HouseCard>& card() const { return card_; }
  // Closes the card once closable (false before, or with no card) and reports Finished or Skipped.
  bool CloseCard();

  // --- for tests ---
  // Makes a placement ready (or not) at once, whatever the settings say.
  void SetReady(const std::string& placement, bool ready);
  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

 private:
  struct Placement {
    bool ready = false;
    std::optional<double> loadLeft;
  };
  void StartLoad(Placement& p) { p.loadLeft = settings.loadDelaySeconds; }

  std::map<std::string, Placement, std::less<>> placements_;
  std::optional<HouseCard> card_;
  std::function<void(ShowResult)> cardCallback_;
  std::vector<std::function<void()>> due_;
  std::mt19937 random_;
  std::string gameId_;
  bool initialized_ = false;
  bool testMode_ = false;
};

}  // namespace ads
