// RewardCountUp: the level-complete panel's reward, counting up from nothing to what the level paid
// ("+1500 coins", "+50 gems") over `seconds` of game time each time the panel shows, and the level the
// completion opened ("Opened: Level 4 · Two Tracks"), both from the table and the player's `Choice`.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class RewardCountUp : public engine::Component {
 public:
  engine::Ref<engine::Text> coinsLabel, gemsLabel, openedLabel;
  float seconds = 1.5f;

  void OnEnable() override;
  void Update() override;

  // The line under the reward for completing `level`: the row after it, or that there is none.
  static std::string OpenedText(int level);

 private:
  void Show(float fraction);

  std::int32_t coins_ = 0, gems_ = 0;
  float elapsed_ = 0.0f;
};
