/*
 * Reacts to two tags: "Respawn" turns the signal red and enables the other train's mover, while
 * "red" clears the shared AutoTrain switch.
 */
#include "trackside/TrafficSignal.h"

#include "driving/AutoTrainMove.h"
#include "driving/AutoTrainSttings.h"
#include "util/SceneRefs.h"

void TrafficSignal::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) {
    AutoTrainMove* mover = AutoTrain ? AutoTrain->GetComponent<AutoTrainMove>() : nullptr;
    // Everything is checked before anything changes, so a missing reference leaves lamps and train
    // as they were.
    if (!RefsSet(*this, {{"Red", bool(Red)}, {"Green", bool(Green)}, {"AutoTrain's AutoTrainMove", mover != nullptr}}))
      return;
    Red->SetActive(true);
    Green->SetActive(false);
    mover->SetEnabled(true);
  }
  if (other.CompareTag("red")) {
    if (auto autoTrain = AutoTrainSttings::Instance()) autoTrain->AutoTrain = false;
  }
}
