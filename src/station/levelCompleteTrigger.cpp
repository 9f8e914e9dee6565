#include "station/levelCompleteTrigger.h"

engine::Ref<levelCompleteTrigger> levelCompleteTrigger::instance;
bool levelCompleteTrigger::stopTrain = false;
bool levelCompleteTrigger::walkBool = false;
std::array<bool, 9> levelCompleteTrigger::camLerpP{};
std::array<bool, 6> levelCompleteTrigger::pass{};
std::int32_t levelCompleteTrigger::counter = 0;

void levelCompleteTrigger::ResetStationState() {
  stopTrain = false;
  walkBool = false;
  camLerpP.fill(false);
  pass.fill(false);
  counter = 0;
}

void levelCompleteTrigger::Awake() { instance = this; }

void levelCompleteTrigger::Start() { ResetStationState(); }
