/*
 * A named timer calls UpdateA, which starts the menu load before making the advert calls.
 */
#include "screens/splash1.h"

#include "screens/ScreenCalls.h"
#include "progress/SceneIndex.h"

std::span<const engine::Operation> splash1::Operations() const {
  // Start passes this same name to Invoke; keep them equal.
  static constexpr engine::Operation ops[] = {engine::Op<&splash1::UpdateA>("UpdateA")};
  return ops;
}

void splash1::Start() { Invoke("UpdateA", 7.0f); }

void splash1::UpdateA() {
  load_ = engine::SceneManager::LoadSceneAsync(kMenuScene);
  screens::Interstitial();
  screens::BannerHide();
}
