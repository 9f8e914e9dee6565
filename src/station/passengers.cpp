#include "station/passengers.h"

engine::Ref<passengers> passengers::instance;
std::int32_t passengers::levelscore = 0;
std::int32_t passengers::LevelGems = 0;

void passengers::Awake() { instance = this; }

void passengers::Start() { levelscore = 0; }
