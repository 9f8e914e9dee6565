#include "screens/RewardCountUp.h"

#include <algorithm>
#include <cmath>

#include "progress/LevelTable.h"
#include "progress/SharedState.h"

std::string RewardCountUp::OpenedText(int level) {
  const LevelRow* played = FindLevel(level);
  if (!played) return {};
  const LevelRow* next = FollowingLevel(*played);
  if (!next) return "Every level done!";
  return "Opened: Level " + std::to_string(next->number) + " \xC2\xB7 " + std::string(next->title);
}

// The figures are taken as the panel opens: the next-level button changes the choice under it.
void RewardCountUp::OnEnable() {
  // The station's reward fields, read through the holder: the screens sit below the station.
  coins_ = shared.passengers.levelscore;
  gems_ = shared.passengers.LevelGems;
  elapsed_ = 0.0f;
  if (openedLabel) openedLabel->text = OpenedText(shared.Choice.level);
  Show(0.0f);
}

void RewardCountUp::Update() {
  if (elapsed_ >= seconds) return;
  elapsed_ += engine::Time::deltaTime();
  Show(seconds > 0.0f ? std::min(elapsed_ / seconds, 1.0f) : 1.0f);
}

void RewardCountUp::Show(float fraction) {
  // Quick at first, slowing into the total.
  const float eased = 1.0f - (1.0f - fraction) * (1.0f - fraction);
  auto part = [&](std::int32_t total) {
    return fraction >= 1.0f ? total : static_cast<std::int32_t>(std::floor(static_cast<float>(total) * eased));
  };
  if (coinsLabel) coinsLabel->text = "+" + std::to_string(part(coins_)) + " coins";
  if (gemsLabel) gemsLabel->text = "+" + std::to_string(part(gems_)) + " gems";
}
