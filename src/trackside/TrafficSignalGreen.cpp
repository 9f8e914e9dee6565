/*
 * Ends the crossing when a "green" collider arrives: the mover is disabled and the lamps swap
 * back.
 */
#include "trackside/TrafficSignalGreen.h"

#include "driving/AutoTrainMove.h"
#include "util/SceneRefs.h"

void TrafficSignalGreen::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("green")) return;
  AutoTrainMove* mover = AutoTrain ? AutoTrain->GetComponent<AutoTrainMove>() : nullptr;
  // Checked together first, so the train never stops with the lamps left unswitched.
  if (!RefsSet(*this, {{"Red", bool(Red)}, {"Green", bool(Green)}, {"AutoTrain's AutoTrainMove", mover != nullptr}}))
    return;
  mover->SetEnabled(false);
  Red->SetActive(false);
  Green->SetActive(true);
}
