// The build list: the scenes by index, and the gameplay scene's name.
#pragma once

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;
inline constexpr const char* kGameplaySceneName = "Level1";
