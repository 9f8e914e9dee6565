/*
 * Scales the loss by frame time, keeping the rate independent of frame rate.
 */
#include "util/FlashLight.h"

#include "platform/engine/Render.h"

void FlashLight::Update() {
  if (auto* light = GetComponent<engine::Light>()) light->intensity -= LightMult * engine::Time::deltaTime();
}
