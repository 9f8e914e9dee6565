// The build list: 0 splash, 1 menu, 2 the gameplay scene "Level1".
#pragma once

#include <vector>

#include "platform/engine/World.h"

namespace content {

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

std::vector<engine::SceneEntry> BuildList();

}  // namespace content
