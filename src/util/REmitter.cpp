/*
 * A coroutine plays one burst and waits out its pause, and a repeating tick starts it again once
 * it has set isReady.
 */
#include "util/REmitter.h"

#include "util/SceneRefs.h"

void REmitter::Start() {
  pS = GetComponent<engine::ParticleSystem>();
  if (!RefsSet(*this, {{"its ParticleSystem", bool(pS)}})) return;
  StartCoroutine(Timer());
  // isReady is still false here, so the first tick starts no second Timer beside the one above.
  InvokeRepeating("Holder", 0.0f, kTick);
}

engine::Routine REmitter::Timer() {
  isReady = false;
  if (pS) pS->Play();
  co_await engine::WaitSeconds{static_cast<float>(engine::Random::Range(minSec, maxSec))};
  if (pS) pS->Stop();
  co_await engine::WaitSeconds{static_cast<float>(engine::Random::Range(minSec, maxSec))};
  isReady = true;
}

void REmitter::Holder() {
  if (isReady) StartCoroutine(Timer());
}

std::span<const engine::Operation> REmitter::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&REmitter::Holder>("Holder")};
  return ops;
}
