// TrainManager: the driver on the root object of the player's train.
//
// Every physics step it turns the throttle slider into one of five bands and ramps one shared speed
// towards the band's target: speed = target x min(t, 1), where t grows by 0.1 per second of game time
// from its last reset. It writes that into SplineController::staticspeed, the distance every follower of
// the train advances per update. Every frame it runs the brake sequence while a brake is in force, and
// after every frame it pulls the cars back to their spacing.
//
// Bands (slider value v, tested in this order; a value on a shared bound ends in the higher band):
//   0: v == 0                  target 0.085
//   1: 0.1 < v <= 1.5          target 0.215  (clears the brake button)
//   2: 1.5 <= v <= 3.5         target 0.335
//   3: 3.5 <= v <= 4.0         target 0.435
//   4: 4.0 <= v <= 6.0         target 0.535
// Values in (0, 0.1] or above 6 select nothing and leave the previous band in force.
#pragma once

#include <array>
#include <vector>

#include "progress/SharedState.h"
#include "platform/engine/UI.h"
#include "platform/engine/Services.h"
#include "platform/splines/Spline.h"

class TrainCarManager;

class TrainManager : public engine::Component {
 public:
  static constexpr std::array<float, 5> kBandTarget{0.085f, 0.215f, 0.335f, 0.435f, 0.535f};

  // ---- scene fields ----
  engine::Ref<splines::Spline> Spline;  // the main track spline
  std::array<bool, 6> speed{};           // start flags; [1] = run the consist set-up at the next moving band
  float CarSize = 10.0f;                 // world units
  float AxisDistance = 8.0f;
  float CarGap = 1.0f;
  float Limit = 0.2f;                    // deviations below this are left alone
  engine::Ref<engine::Slider> SpeedSlider;
  std::vector<engine::Ref<TrainCarManager>> Cars;  // filled by setup1(), front car first

  // ---- shared state (kept across level loads until the next activation resets it) ----
  static constexpr float& Speed = shared.TrainManager.Speed;  // the shared speed after the last ramp step
  static constexpr bool& Brake = shared.TrainManager.Brake;  // a brake is in force for the current frame
  static constexpr bool& spdZero = shared.TrainManager.spdZero;  // the station stop is armed
  static constexpr bool& forSpeed0 = shared.TrainManager.forSpeed0;
  static constexpr bool& forSpeed1 = shared.TrainManager.forSpeed1;
  static constexpr bool& forSpeed2 = shared.TrainManager.forSpeed2;
  static constexpr bool& forSpeed3 = shared.TrainManager.forSpeed3;
  static constexpr bool& forSpeed4 = shared.TrainManager.forSpeed4;
  static constexpr float& t = shared.TrainManager.t;  // ramp parameter; 0 starts a ramp

  // Consist set-up: collects the cars below (active ones, in hierarchy order) and sets each one up.
  void setup1();

  splines::Spline* trackSpline() const { return Spline.get(); }
  float followerSpeedSetting() const { return Speed; }
  // The selected band, or -1 when no single band flag is set.
  static int SelectedBand();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  engine::Routine StartUp();
  void SelectBand(int band);
  void ReSetup(int band);
  void SetUpConsist(float speedSetting);
  void BrakeSequence();
};
