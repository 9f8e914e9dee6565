/*
 * The trigger and the frame step meet only in timeDelay: an entry sets it, and StepHint counts it
 * down and switches HoldSlider.
 */
#include "trackside/SliderPopUp.h"

#include "trackside/HintCountdown.h"

void SliderPopUp::Awake() { instance = this; }

void SliderPopUp::Start() { timeDelay = kIdle; }

void SliderPopUp::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Respawn")) timeDelay = kHint;
}

void SliderPopUp::Update() { StepHint(*this, timeDelay, kHint, kIdle, HoldSlider, "HoldSlider"); }
