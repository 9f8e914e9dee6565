// AdvertCalls: what the screens ask of the advert controller. The controller registers itself; with none
// registered (a scene without one, a test) the calls go nowhere.
#pragma once

#include <string>

#include "platform/engine/Fwd.h"

class AdvertCalls {
 public:
  virtual ~AdvertCalls() = default;
  // "show" or "hide" the bottom rectangle together with the bottom banner; any other text does nothing.
  virtual void _Rect_Bottom(const std::string& s) = 0;
  // A full-screen advert, or a request for one when none is loaded.
  virtual void ShowInterstitial() = 0;
  // A video of the second video service when one is ready, otherwise as ShowInterstitial.
  virtual void ShowVideoOrInterstitial() = 0;

  // The registered controller, or nullptr; it stays registered for as long as `owner` exists.
  static AdvertCalls* Current();
  static void Register(const engine::Object& owner, AdvertCalls& calls);
};
