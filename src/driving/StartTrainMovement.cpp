/*
 * Holds the player's train at the start of a level and releases it after a delay. Start() switches
 * the driver and followers off through Switch() and swaps the HUD for the introduction camera;
 * TranManagerTrue() undoes both and also stops the train's animator.
 */
#include "driving/StartTrainMovement.h"

#include "driving/SplineController.h"
#include "driving/TrainManager.h"
#include "platform/engine/Animation.h"

// Pointers to the members themselves, so they are valid only as long as this component; each Ref
// may still be empty and is tested in Switch().
std::array<engine::Ref<engine::GameObject>*, 12> StartTrainMovement::Followers() {
  return {&Train11SplineScript, &Train12SplineScript, &Train13SplineScript, &Train21SplineScript,
          &Train22SplineScript, &Train23SplineScript, &Train31SplineScript, &Train32SplineScript,
          &Train33SplineScript, &Train41SplineScript, &Train42SplineScript, &Train43SplineScript};
}

// A level holds only some train models, so a missing object is skipped: stopping there would leave the
// driver switched off for good.
void StartTrainMovement::Switch(bool on) {
  if (TrainScript)
    if (auto* driver = TrainScript->GetComponent<TrainManager>()) driver->SetEnabled(on);
  for (auto* follower : Followers())
    if (*follower)
      if (auto* f = (*follower)->GetComponent<SplineController>()) f->SetEnabled(on);
}

void StartTrainMovement::Start() {
  // A disabled driver runs no ramp step, so the throttle has no effect during the hold.
  Switch(false);
  if (Camera) Camera->SetActive(true);
  if (canvas)
    if (auto* c = canvas->GetComponent<engine::Canvas>()) c->SetEnabled(false);
  // The release is found by name, so this string has to match the entry in Operations().
  Invoke("TranManagerTrue", kHoldSeconds);
}

void StartTrainMovement::TranManagerTrue() {
  Switch(true);
  if (TrainScript)
    if (auto* animator = TrainScript->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  if (canvas)
    if (auto* c = canvas->GetComponent<engine::Canvas>()) c->SetEnabled(true);
  if (Camera) Camera->SetActive(false);
}

std::span<const engine::Operation> StartTrainMovement::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&StartTrainMovement::TranManagerTrue>("TranManagerTrue")};
  return ops;
}
