// The house adverts the offline advert services put up, as the window draws them and takes the player's
// touches on them: banner strips and rectangles at their anchors, and over everything the full-screen card
// of an interstitial or a video. A card's close button appears once its close delay has passed; a video's
// card counts its length down. Nothing here names SDL or GL.
#pragma once

#include <string>

#include "render/AdvertView.h"
#include "render/CanvasPainter.h"

namespace render {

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
