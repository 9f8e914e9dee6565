// levelCompleteTrigger: the station trigger. Its static station state is shared by the station, the
// passengers and the crash trigger; the station sequence itself comes with the station.
#pragma once

#include <array>
#include <cstdint>

#include "progress/SharedState.h"
#include "platform/engine/Services.h"

class levelCompleteTrigger : public engine::Component {
 public:
  static constexpr engine::Ref<levelCompleteTrigger>& instance = shared.levelCompleteTrigger.instance;
  static engine::Ref<levelCompleteTrigger> Instance() { return instance; }

  static constexpr bool& stopTrain = shared.levelCompleteTrigger.station.stopTrain;
  static constexpr bool& walkBool = shared.levelCompleteTrigger.station.walkBool;
  static constexpr std::array<bool, 9>& camLerpP = shared.levelCompleteTrigger.station.camLerpP;  // camLerpP1 ... camLerpP9 at indexes 0 ... 8
  static constexpr std::array<bool, 6>& pass = shared.levelCompleteTrigger.station.pass;      // pass1 ... pass6 at indexes 0 ... 5
  static constexpr std::int32_t& counter = shared.levelCompleteTrigger.station.counter;

  // Every flag false and the counter 0, as on each load of the gameplay scene.
  static void ResetStationState();

  void Awake() override;
  void Start() override;
};
