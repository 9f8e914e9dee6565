// passengers: counts the station's arrivals and pays the level reward. The reward figures are shared
// with the screens; the arrival behaviour comes with the station.
#pragma once

#include <cstdint>

#include "progress/SharedState.h"
#include "platform/engine/Services.h"

class passengers : public engine::Component {
 public:
  static constexpr engine::Ref<passengers>& instance = shared.passengers.instance;
  static engine::Ref<passengers> Instance() { return instance; }

  static constexpr std::int32_t& levelscore = shared.passengers.levelscore;  // coins of the completed level; 0 whenever a passengers component starts
  static constexpr std::int32_t& LevelGems = shared.passengers.LevelGems;   // gems of the last completed level; never reset

  void Awake() override;
  void Start() override;
};
