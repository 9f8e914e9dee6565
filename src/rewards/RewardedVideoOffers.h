// RewardedVideoOffers: the two offer buttons that pay for watching a rewarded video, 50 coins or 5 gems.
// A started video pays once it has left the screen, whatever its outcome; a paid offer's button stays
// disabled while the component lives.
#pragma once

#include <span>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class RewardedVideoOffers : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Rewarded_Gems;   // carries the gem offer's Button
  engine::Ref<engine::GameObject> Rewarded_Coins;  // carries the coin offer's Button

  void coins_bundle_rew();
  void Gems_bundle_rew();

  std::span<const engine::Operation> Operations() const override;
};
