// The house adverts the offline advert services put up, as the window draws them and takes the player's
// touches on them: banner strips and rectangles at their anchors, and over everything the full-screen card
// of an interstitial or a video. A card's close button appears once its close delay has passed; a video's
// card counts its length down. Nothing here names SDL or GL.
#pragma once

#include <optional>
#include <vector>

#include "render/CanvasPainter.h"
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

class AdvertPainter {
 public:
  explicit AdvertPainter(CanvasPainter& painter) : painter_(&painter) {}
  void Draw(const AdvertView& view, int width, int height, const WidgetLook& look);

 private:
  void Banner(const ads::HouseBanner& banner);
  void Card(const ads::HouseCard& card, const WidgetLook& look);
  void Caption(const std::string& text, int size, const engine::Rect& r, glm::vec4 colour);

  CanvasPainter* painter_;
};

}  // namespace render
