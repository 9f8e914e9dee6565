// What the offline advert services put on the screen, as plain data for the frontend to draw: banner
// strips at their anchors and at most one full-screen card per service, whose close button works once
// `closableAfterSeconds` have passed.
#pragma once

#include <string>

#include "platform/ads/AdNetwork.h"

namespace ads {

// Settings of an offline service. Loads complete `loadDelaySeconds` after they start; a load fills with
// probability `fill` (0..1) and fails with kNoFillMessage otherwise; `offline` fails every load with
// kOfflineMessage.
struct OfflineSettings {
  double fill = 1.0;
  double loadDelaySeconds = 0.5;
  bool offline = false;
  double closableAfterSeconds = 3.0;
  double videoSeconds = 15.0;        // a video closed before this is skipped, not finished
  bool failShow = false;             // the video service reports Failed for every show
  std::string rewardType = "coins";  // what the network's rewarded video reports when watched to the end
  double rewardAmount = 1.0;
  unsigned seed = 1;  // the fill draws; the game's own random numbers are not touched
};

inline constexpr const char* kOfflineMessage = "Network Error";
inline constexpr const char* kNoFillMessage = "No fill";

struct HouseBanner {
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loaded = false;
  bool visible = false;  // loaded and not hidden
};

enum class CardKind { Interstitial, RewardedVideo, Video };

struct HouseCard {
  CardKind kind = CardKind::Interstitial;
  std::string name;  // unit id, or the video service's placement
  double secondsShown = 0.0;
  double closableAfterSeconds = 0.0;
  double videoSeconds = 0.0;  // 0 for an interstitial
  bool closable() const { return secondsShown >= closableAfterSeconds; }
  bool watched() const { return secondsShown >= videoSeconds; }
};

}  // namespace ads
