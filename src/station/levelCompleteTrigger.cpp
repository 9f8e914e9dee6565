#include "station/levelCompleteTrigger.h"


void levelCompleteTrigger::ResetStationState() { shared.levelCompleteTrigger.station = {}; }

void levelCompleteTrigger::Awake() { instance = this; }

void levelCompleteTrigger::Start() { ResetStationState(); }
