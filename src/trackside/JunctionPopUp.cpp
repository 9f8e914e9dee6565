/*
 * Entry only writes timeDelay; StepHint reads it each frame, switches ThrowLever and restores the
 * idle value.
 */
#include "trackside/JunctionPopUp.h"

#include "trackside/HintCountdown.h"

void JunctionPopUp::Start() { timeDelay = kIdle; }

void JunctionPopUp::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) timeDelay = kHint;
}

void JunctionPopUp::Update() { StepHint(*this, timeDelay, kHint, kIdle, ThrowLever, "ThrowLever"); }
