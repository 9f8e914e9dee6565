// TrainManager1: the driver of another train on the track. It stands until the start switch sets
// AutoTrainSttings::AutoTrain, then every other train runs at 0.5 per follower update; they all share
// SplineController1::staticspeed1, so they run and stand together.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Services.h"
#include "platform/splines/Spline.h"

class TrainCarManager1;

class TrainManager1 : public engine::Component {
 public:
  static constexpr float kRunSpeed = 0.5f;

  engine::Ref<splines::Spline> Spline1;
  float Speed = 0.0f;  // speed setting for its followers: kRunSpeed while the trains run, else 0
  float CarSize = 10.0f;
  float AxisDistance = 8.0f;
  float CarGap = 1.0f;
  float Limit = 0.2f;
  std::vector<engine::Ref<TrainCarManager1>> Cars;

  // Collects the cars below (active ones, in hierarchy order) and sets each one up.
  void setup();
  // What setup() leaves behind, done in full only when the hierarchy below, the spline or a car's
  // followers changed since the last one; otherwise only speeds and splines are applied again.
  void KeepSetUp();

  splines::Spline* trackSpline() const { return Spline1.get(); }
  float followerSpeedSetting() const { return Speed; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  std::span<const engine::Operation> Operations() const override;

 private:
  std::vector<std::uintptr_t> shape_;  // of the hierarchy below at the last setup()
  std::uint64_t structure_ = 0;        // the world's structure version when shape_ last held
  engine::Ref<splines::Spline> setUpSpline_;
};
