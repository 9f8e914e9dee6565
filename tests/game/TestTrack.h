// The test track: a small gameplay scene that every driving test builds on.
//
//   MainLine   x 0 -> 600 along z = 0, then a curve to (800, 0, 100); control point 2 (x = 300) is a
//              junction (MDJunctionControl, lever, trigger over x 310..340) connected to the start of Branch.
//   Branch     (300, 0, 0) -> (500, 0, -80) -> (700, 0, -80); its end has a follow-up onto Siding.
//   Siding     (700, 0, -80) -> (900, 0, -80).
//   OtherLine  x 0 -> 800 along z = 40, carrying OtherTrain (two cars) with a "red" marker.
//   PlayerTrain  TrainManager on the root (kinematic body), three cars of three followers each, front car
//              body at kFrontStart; colliders: "Respawn" on the front body, "MyTrain" on the front axle,
//              "MyTrain1" on the last back axle.
//   StartSwitch  AutoTrainSttings trigger at x = kStartSwitchX.   SlowZone  GameOver trigger at x = kSlowZoneX.
//   HUD        canvas with the throttle slider (0..6), the brake button and the junction lever (0..2).
//   GUIManager, GameManager, SoundManager (s1: six effect sources, m1: one music source).
// Options decide whether the departure (StartTrainMovement) is part of the scene.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "audio/SoundManager.h"
#include "driving/AutoTrainSttings.h"
#include "driving/GameOver.h"
#include "driving/MDJunctionControl.h"
#include "driving/SplineController.h"
#include "driving/SplineController1.h"
#include "driving/StartTrainMovement.h"
#include "driving/TrainCarManager.h"
#include "driving/TrainCarManager1.h"
#include "driving/TrainManager.h"
#include "driving/TrainManager1.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/splines/Spline.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "support/WorldFixture.h"

namespace test_support {

struct TrackOptions {
  bool departure = false;       // add StartTrainMovement (8 s hold)
  bool otherTrain = true;
  bool zones = true;            // the slow-down zone and the start switch
  float frontStart = 40.0f;     // body of the front car, world units along MainLine
  splines::MoveMode mode = splines::MoveMode::AbsolutePrecise;
  bool useCache = true;
  splines::UpdateIn updateIn = splines::UpdateIn::PhysicsStep;
};

class TrackTest : public WorldTest {
 protected:
  static constexpr float kStartSwitchX = 80.0f;
  static constexpr float kSlowZoneX = 200.0f;
  static constexpr float kJunctionX = 300.0f;

  TrackTest() { ResetSharedState(); }
  ~TrackTest() override { ResetSharedState(); }

  // Builds the scene; call once per test, before stepping.
  void BuildTrack(const TrackOptions& options = {});

  // Steps frames until `seconds` of game time have passed (at the default 60 frames a second).
  void Drive(double seconds) { StepSeconds(seconds); }
  void SetThrottle(float v) { throttle->SetValue(v); }
  // Puts the front car's body at `frontBody` on its spline and the others behind it, objects included.
  void PlaceTrain(float frontBody) {
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i]->SetPosition(frontBody - 11.0f * static_cast<float>(i));
    for (auto* f : followers()) f->ForceUpdate();
  }
  // Frames of exactly one physics step each.
  void PhysicsSteps(int n) { Step(n, engine::TimeState::kFixedDelta); }

  splines::Spline* mainLine = nullptr;
  splines::Spline* branch = nullptr;
  splines::Spline* siding = nullptr;
  splines::Spline* otherLine = nullptr;
  MDJunctionControl* junction = nullptr;
  engine::Slider* throttle = nullptr;
  engine::Slider* lever = nullptr;
  engine::GameObject* brakeButton = nullptr;
  engine::GameObject* hud = nullptr;
  engine::GameObject* introCamera = nullptr;
  engine::GameObject* playerTrain = nullptr;
  TrainManager* driver = nullptr;
  std::array<TrainCarManager*, 3> cars{};
  engine::GameObject* otherTrain = nullptr;
  TrainManager1* otherDriver = nullptr;
  std::array<TrainCarManager1*, 2> otherCars{};
  AutoTrainSttings* startSwitch = nullptr;
  GameOver* cab = nullptr;
  GUIManager* gui = nullptr;
  SoundManager* sound = nullptr;
  StartTrainMovement* departure = nullptr;

  engine::AudioSource& effect(int slot) { return *sound->s1[static_cast<std::size_t>(slot)]; }
  // Every follower of the player's train, front car first, body / front axle / back axle.
  std::vector<SplineController*> followers() const;
};

}  // namespace test_support
