// The advert network's and the second video service's ids. They come from the configuration file
// (config/six-aboard.json, "adverts"); none is built into the game.
#pragma once

#include <string>

namespace ads {

struct AdvertIds {
  std::string appId, testAppId;                       // the advert network's application ids
  std::string bannerUnit, testBannerUnit;             // banners (all four banner views)
  std::string rectangleUnit;                          // both bottom rectangles
  std::string interstitialUnit, testInterstitialUnit;
  std::string rewardedVideoUnit;                      // used with and without test ids
  std::string videoServiceGameId;                     // the second video service
  std::string testDeviceId;                           // 32 hexadecimal digits
};

}  // namespace ads
