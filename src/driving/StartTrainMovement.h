// StartTrainMovement: the departure. For the first 8 s of game time of a level the train and its
// followers are switched off, the introduction camera shows and the HUD canvas is hidden; then
// TranManagerTrue() switches everything back on. Missing objects are skipped.
#pragma once

#include <array>

#include "platform/engine/Services.h"

class StartTrainMovement : public engine::Component {
 public:
  static constexpr float kHoldSeconds = 8.0f;

  engine::Ref<engine::GameObject> TrainScript;  // carries the TrainManager and the introduction animator
  engine::Ref<engine::GameObject> Camera;       // the introduction camera
  engine::Ref<engine::GameObject> canvas;       // carries the HUD canvas
  // One SplineController each; train model 1 to 4, follower 1 to 3.
  engine::Ref<engine::GameObject> Train11SplineScript, Train12SplineScript, Train13SplineScript;
  engine::Ref<engine::GameObject> Train21SplineScript, Train22SplineScript, Train23SplineScript;
  engine::Ref<engine::GameObject> Train31SplineScript, Train32SplineScript, Train33SplineScript;
  engine::Ref<engine::GameObject> Train41SplineScript, Train42SplineScript, Train43SplineScript;

  // The release; invoked by name kHoldSeconds after the hold.
  void TranManagerTrue();

  void Start() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  // The twelve follower objects in the order 11, 12, 13, 21, ... 43.
  std::array<engine::Ref<engine::GameObject>*, 12> Followers();
  void Switch(bool on);
};
