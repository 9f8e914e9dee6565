// OtherTrainsSwitch: the run switch of the other trains, the part of `AutoTrainSttings` that the level
// bootstrap turns off. `AutoTrainSttings` derives from it and registers itself here in its Awake.
#pragma once

#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class OtherTrainsSwitch : public engine::Component {
 public:
  static constexpr engine::Ref<OtherTrainsSwitch>& instance = shared.OtherTrainsSwitch.instance;
  static const engine::Ref<OtherTrainsSwitch>& Instance() { return instance; }

  bool AutoTrain = false;  // the other trains on the track run
};
