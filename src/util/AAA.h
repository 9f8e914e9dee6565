// AAA: a timed scene change; 3 s of game time after activation the menu scene (build index 1) loads.
#pragma once

#include "platform/engine/Services.h"

class AAA : public engine::Component {
 public:
  void Awake() override;
  void Up();
  std::span<const engine::Operation> Operations() const override;
};
