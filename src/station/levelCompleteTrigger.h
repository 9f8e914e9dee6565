// levelCompleteTrigger: the station trigger. Its static station state is shared by the station, the
// passengers and the crash trigger; the station sequence itself comes with the station.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/World.h"

class levelCompleteTrigger : public engine::Component {
 public:
  static engine::Ref<levelCompleteTrigger> instance;
  static engine::Ref<levelCompleteTrigger> Instance() { return instance; }

  static bool stopTrain;
  static bool walkBool;
  static std::array<bool, 9> camLerpP;  // camLerpP1 ... camLerpP9 at indexes 0 ... 8
  static std::array<bool, 6> pass;      // pass1 ... pass6 at indexes 0 ... 5
  static std::int32_t counter;

  // Every flag false and the counter 0, as on each load of the gameplay scene.
  static void ResetStationState();

  void Awake() override;
  void Start() override;
};
