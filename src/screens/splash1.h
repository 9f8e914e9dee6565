// splash1: the splash scene's timer. Seven seconds of game time after the scene starts it loads the menu
// scene in the background and asks for an interstitial.
#pragma once

#include <memory>

#include "platform/engine/Services.h"

class splash1 : public engine::Component {
 public:
  void Start() override;
  void UpdateA();
  std::span<const engine::Operation> Operations() const override;

 private:
  std::shared_ptr<engine::AsyncLoad> load_;
};
