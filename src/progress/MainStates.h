// The top-level game state: which screen the player is on.
#pragma once

#include <cstdint>

enum class MainStates : std::int32_t {
  MENU = 0,
  LEVELS = 1,
  GAME = 2,
  GAMEOVER = 3,
  LEVELCOMPLETE = 4,
  PAUSE = 5,
  HOWTOPLAY = 6,
  QUIT = 7,
  TRAIN = 8,
  LEVEL1 = 9,
  LEVEL2 = 10,
  LEVEL3 = 11,
  LOADING = 12,
};

// "MENU", "GAME", ... for log lines; "?" for a value outside the enumeration.
const char* ToString(MainStates state);
