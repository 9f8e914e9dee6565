// AutoTrainSttings: the start switch of the other trains. The player's train entering its trigger sets
// `AutoTrain`, and every other train on the track runs until a signal clears it.
#pragma once

#include "progress/SharedState.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Services.h"
#include "progress/OtherTrainsSwitch.h"

class AutoTrainSttings : public OtherTrainsSwitch {
 public:
  static constexpr engine::Ref<AutoTrainSttings>& instance = shared.AutoTrainSttings.instance;
  static engine::Ref<AutoTrainSttings> Instance() { return instance; }

  // AutoTrain, the switch, is declared in OtherTrainsSwitch.

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
