#include "trackside/GameOverTrigger.h"

engine::Ref<GameOverTrigger> GameOverTrigger::instance;

void GameOverTrigger::Awake() { instance = this; }
