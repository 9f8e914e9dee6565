/*
 * Runs the crossing from one trigger: a "Respawn" collider switches the lamps to red, enables the
 * crane's animator and schedules GreenSignal, which stops the crane.
 */
#include "trackside/CraneMovement.h"

#include "driving/AutoTrainSttings.h"
#include "platform/engine/Animation.h"
#include "util/SceneRefs.h"

bool CraneMovement::EnableCrane(bool enabled) {
  engine::Animator* animator = MovePart ? MovePart->GetComponent<engine::Animator>() : nullptr;
  // The animator is looked up at each call, so a missing one is caught here before it is used.
  if (!RefsSet(*this, {{"MovePart's Animator", animator != nullptr}})) return false;
  animator->SetEnabled(enabled);
  return true;
}

void CraneMovement::Start() { EnableCrane(false); }

void CraneMovement::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) {
    if (!RefsSet(*this, {{"Red", bool(Red)}, {"Green", bool(Green)}})) return;
    Red->SetActive(true);
    Green->SetActive(false);
    if (!EnableCrane(true)) return;
    Invoke("GreenSignal", 1.0f);
  }
  // The early returns above sit inside the "Respawn" branch, so they cannot skip this test for a
  // "red" collider.
  if (other.CompareTag("red")) {
    if (auto autoTrain = AutoTrainSttings::Instance()) autoTrain->AutoTrain = false;
  }
}

void CraneMovement::GreenSignal() {
  if (!RefsSet(*this, {{"Green", bool(Green)}})) return;
  Green->SetActive(true);
  EnableCrane(false);
}

std::span<const engine::Operation> CraneMovement::Operations() const {
  // The name here must match the string passed to Invoke.
  static constexpr engine::Operation ops[] = {engine::Op<&CraneMovement::GreenSignal>("GreenSignal")};
  return ops;
}
