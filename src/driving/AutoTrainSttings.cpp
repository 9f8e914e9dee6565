/*
 * Keeps the start flag off from the level's start until a collider tagged "Respawn" enters the
 * trigger.
 */
#include "driving/AutoTrainSttings.h"


void AutoTrainSttings::Awake() {
  instance = this;
  OtherTrainsSwitch::instance = this;
}

void AutoTrainSttings::Start() { AutoTrain = false; }

void AutoTrainSttings::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) AutoTrain = true;
}
