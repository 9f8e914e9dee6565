#include "driving/AutoTrainSttings.h"

engine::Ref<AutoTrainSttings> AutoTrainSttings::instance;

void AutoTrainSttings::Awake() { instance = this; }

void AutoTrainSttings::Start() { AutoTrain = false; }

void AutoTrainSttings::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) AutoTrain = true;
}
