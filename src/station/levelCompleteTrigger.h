// levelCompleteTrigger: the trigger at a level's final station. The player's train entering it arms the
// station stop, switches to the level's station camera and starts the six passengers walking, all
// together or released one every 2 s, as the chosen level's row says; a level boarding through the doors
// has no station walk here.
// Every physics step it walks the passengers towards their places and eases the station camera towards
// its target pose. Its static station state is shared with the passengers and the crash trigger.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "progress/SharedState.h"
#include "platform/engine/Physics.h"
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

  std::vector<engine::Ref<engine::GameObject>> fcams;       // station cameras, by camera index
  std::vector<engine::Ref<engine::GameObject>> camLerpPos;  // each camera's target pose, same indexing
  float speed = 1.1f;       // passenger walk, scene units per second
  float camLerpSpd = 0.7f;  // camera easing, fraction of the remaining way per second

  // Every flag false and the counter 0, as on each load of the gameplay scene.
  static void ResetStationState();

  // Raises the camera flag of the level's station, one second after the entry.
  void camlerpP1();
  // Deactivates every station camera, in list order.
  void cameraActiveOneAtaTime();
  // Releases passenger k at 2k seconds, k = 0 ... 5.
  engine::Routine forDelayPurpose();

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void FixedUpdate() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  void ActivateCamera(int index);
  void EaseCamera(int index, float dt);
};
