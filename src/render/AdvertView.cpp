/*
 * Links the offline advert services to the frontends: Read copies what is up into a plain view,
 * Place turns a banner's anchor into a rect, and CloseTopCard hands the player's close to the
 * service whose card is on top. Read and CloseTopCard ask for the services afresh on each call and
 * cope with either being absent.
 */
#include "render/AdvertView.h"

#include "platform/ads/AdServices.h"
#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"

namespace render {

AdvertView AdvertView::Read() {
  AdvertView v;
  if (const ads::OfflineAdNetwork* network = ads::OfflineNetworkInUse()) {
    for (const ads::HouseBanner& b : network->Banners())
      if (b.visible) v.banners.push_back(b);
    v.card = network->card();
  }
  if (const ads::OfflineVideoService* videos = ads::OfflineVideosInUse(); videos && videos->card())
    v.card = videos->card();
  return v;
}

engine::Rect AdvertView::Place(const ads::HouseBanner& banner) {
  const glm::vec2 size(banner.size.width, banner.size.height), canvas = engine::kReferenceCanvas;
  // Starts centred on both axes; Top and Bottom then change only y and keep the centred x, while
  // the corners set both.
  glm::vec2 min((canvas.x - size.x) / 2, (canvas.y - size.y) / 2);
  switch (banner.position) {
    case ads::AdPosition::Top:
      min.y = canvas.y - size.y;
      break;
    case ads::AdPosition::Bottom:
      min.y = 0;
      break;
    case ads::AdPosition::TopLeft:
      min = {0, canvas.y - size.y};
      break;
    case ads::AdPosition::TopRight:
      min = canvas - size;
      break;
    case ads::AdPosition::BottomLeft:
      min = {0, 0};
      break;
    case ads::AdPosition::BottomRight:
      min = {canvas.x - size.x, 0};
      break;
    case ads::AdPosition::Center:
      break;
  }
  return {min, min + size};
}

bool AdvertView::CloseTopCard() {
  // The same order as Read: the card on top is the one the player sees.
  if (ads::OfflineVideoService* videos = ads::OfflineVideosInUse(); videos && videos->card())
    return videos->CloseCard();
  // Reached only when no video card is up. A video service with a card gives the answer above even
  // when it refuses, so a network card beneath stays untouched.
  ads::OfflineAdNetwork* network = ads::OfflineNetworkInUse();
  return network && network->CloseCard();
}

}  // namespace render
