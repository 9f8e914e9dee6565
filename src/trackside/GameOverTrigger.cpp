#include "trackside/GameOverTrigger.h"


void GameOverTrigger::Awake() { instance = this; }
