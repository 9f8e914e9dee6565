// The house adverts that are up (banner strips, the full-screen card of an interstitial or a video), as the
// frontends draw them and take the player's touches and keys on them. Nothing here draws.
#pragma once

#include <optional>
#include <vector>

#include "platform/ads/HouseAds.h"
#include "platform/engine/UI.h"

namespace render {

// What is up this frame, read from the offline services in use (nothing when others are installed).
struct AdvertView {
  std::vector<ads::HouseBanner> banners;  // the visible ones
  std::optional<ads::HouseCard> card;     // the top card: the video service's over the network's

  // Canvas-space layout, shared by the drawing and the window's hit-testing.
  static constexpr engine::Rect kCloseButton{{1060, 620}, {1250, 690}};

  static AdvertView Read();
  // The canvas rect of a banner: its size in the network's units as canvas units, at its anchor.
  static engine::Rect Place(const ads::HouseBanner& banner);
  // The player's close of the top card, through its service (which reports it to the game); false while
  // it cannot be closed yet.
  static bool CloseTopCard();
};

}  // namespace render
