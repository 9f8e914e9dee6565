// GameManager holds the single top-level state. Writers assign `mainstate` directly; the screen upkeep
// reads it every frame. It lives from its first activation to the end of the process: it survives scene
// loads, and a copy activated again by a reload of its scene disables itself so the state is not reset.
#pragma once

#include "progress/SharedState.h"
#include "platform/engine/Services.h"
#include "progress/MainStates.h"

class GameManager : public engine::Component {
 public:
  static constexpr engine::Ref<GameManager>& instance = shared.GameManager.instance;
  // By reference: the state is read several times a frame, and a copy of a Ref is not free.
  static const engine::Ref<GameManager>& Instance() { return instance; }

  MainStates mainstate = MainStates::MENU;

  void Awake() override;
  void Start() override;
};
