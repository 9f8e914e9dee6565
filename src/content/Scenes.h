// The build list: 0 splash, 1 menu, 2 the gameplay scene "Level1".
#pragma once

#include <vector>

#include "platform/engine/World.h"
#include "progress/SceneIndex.h"

namespace content {

using ::kGameplayScene;
using ::kMenuScene;
using ::kSplashScene;

std::vector<engine::SceneEntry> BuildList();

}  // namespace content
