// LevelTitle: labels naming the level being started, "Level 4" and "Two Tracks", from the player's
// `Choice` and the level table; both empty while no level is chosen (the loading screen on the way back
// to the menu).
#pragma once

#include "platform/engine/Services.h"
#include "platform/engine/UI.h"

class LevelTitle : public engine::Component {
 public:
  engine::Ref<engine::Text> numberLabel, titleLabel;

  void OnEnable() override;
  // The choice can change while the labels show (the next-level button under the loading screen).
  void LateUpdate() override;

 private:
  int shown_ = -1;
};
