#include "driving/TrainManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "progress/CrashFlags.h"
#include "driving/GameOver.h"
#include "driving/SplineController.h"
#include "driving/TrainCarManager.h"
#include "progress/ScreenRequests.h"
#include "progress/SoundSlots.h"


namespace {
using sound_slots::kBrake;
using sound_slots::kEngine;

std::array<bool*, 5> BandFlags() {
  return {&TrainManager::forSpeed0, &TrainManager::forSpeed1, &TrainManager::forSpeed2, &TrainManager::forSpeed3,
          &TrainManager::forSpeed4};
}

engine::AudioSource* Effect(int slot) {
  auto sound = SoundManager::Instance();
  if (!sound || slot >= static_cast<int>(sound->s1.size())) return nullptr;
  return sound->s1[static_cast<std::size_t>(slot)].get();
}

struct EngineSound {
  float pitch, volume, spatialBlend;
};
// Bands 1 to 4; band 0 leaves the engine sound as it is.
constexpr std::array<EngineSound, 5> kEngineSound{{{0, 0, 0}, {1.0f, 0.75f, 0.5f}, {1.2f, 0.78f, 0.4f},
                                                   {1.4f, 0.8f, 0.35f}, {1.6f, 0.85f, 0.3f}}};
}  // namespace

int TrainManager::SelectedBand() {
  int band = -1;
  const auto flags = BandFlags();
  for (int b = 0; b < 5; ++b) {
    if (!*flags[static_cast<std::size_t>(b)]) continue;
    if (band >= 0) return -1;
    band = b;
  }
  return band;
}

void TrainManager::Awake() {
  // Activation reset. Speed and the shared speed are left alone on purpose: they carry over a restart.
  Brake = false;
  for (bool* f : BandFlags()) *f = false;
  setup1();
  t = 0.0f;
  speed.fill(true);
  spdZero = false;
  if (SpeedSlider) SpeedSlider->SetValue(0.0f);
}

void TrainManager::Start() { StartCoroutine(StartUp()); }

engine::Routine TrainManager::StartUp() {
  speed.fill(true);
  if (auto* engineSound = Effect(kEngine)) {
    engineSound->Play();
    engineSound->pitch = 1.0f;
    engineSound->volume = 0.05f;
    engineSound->spatialBlend = 0.75f;
  }
  while (!(Spline && Spline->IsInitialized())) co_await engine::NextFrame{};
  setup1();
}

void TrainManager::setup1() { SetUpConsist(Speed); }

void TrainManager::SetUpConsist(float speedSetting) {
  Cars.clear();
  for (TrainCarManager* car : GetComponentsInChildren<TrainCarManager>(false)) Cars.emplace_back(car);
  for (auto& car : Cars) car->SetupWithSpeed(speedSetting);
}

void TrainManager::ReSetup(int band) {
  if (!speed[1]) return;
  // A moving band picked by the very first step after the departure hold finds Speed still 0, which
  // would leave every follower standing; give them the band's target so the train can be driven.
  SetUpConsist(Speed != 0.0f ? Speed : kBandTarget[static_cast<std::size_t>(band)]);
  speed[1] = false;
}

void TrainManager::SelectBand(int band) {
  const auto flags = BandFlags();
  for (int b = 0; b < 5; ++b) *flags[static_cast<std::size_t>(b)] = (b == band);
  if (band == 0) return;
  if (auto* engineSound = Effect(kEngine)) {
    const EngineSound& s = kEngineSound[static_cast<std::size_t>(band)];
    engineSound->pitch = s.pitch;
    engineSound->volume = s.volume;
    engineSound->spatialBlend = s.spatialBlend;
  }
  if (band == 1) GameOver::brake = false;
  ReSetup(band);
}

void TrainManager::FixedUpdate() {
  // 1. Pause hold: Brake mirrors the screen controller's hold flag within the physics step.
  if (ScreenRequests::Instance()->pause) {
    Brake = true;
    SpeedSlider->SetValue(0.0f);
    Speed = SplineController::staticspeed = 0.0f;
  } else {
    Brake = false;
  }
  // 2. Ramp in the band selected by the previous step.
  if (const int band = SelectedBand(); band >= 0) {
    t += 0.1f * engine::Time::fixedDeltaTime();
    SplineController::staticspeed = kBandTarget[static_cast<std::size_t>(band)] * std::clamp(t, 0.0f, 1.0f);
    Speed = SplineController::staticspeed;
  }
  // 3. No band changes while braking.
  if (Brake) return;
  // 4. Band selection; every matching test applies, so a shared bound ends in the higher band.
  const float v = SpeedSlider->value();
  if (v == 0.0f) SelectBand(0);
  if (static_cast<double>(v) > 0.1 && v <= 1.5f) SelectBand(1);
  if (v >= 1.5f && v <= 3.5f) SelectBand(2);
  if (v >= 3.5f && v <= 4.0f) SelectBand(3);
  if (v >= 4.0f && v <= 6.0f) SelectBand(4);
  // 5. Station hold.
  if (v == 0.0f && spdZero) {
    SplineController::staticspeed = 0.0f;
    Speed = 0.0f;
    if (auto* engineSound = Effect(kEngine)) engineSound->volume = 0.0f;
    speed.fill(true);
  }
}

void TrainManager::Update() {
  // The object goes at the end of the frame; the brake step still runs in this one.
  if (auto crash = CrashFlags::Instance(); crash && crash->traindestroy) engine::Destroy(gameObject());
  if (GameOver::brake) Brake = true;
  if (Brake) BrakeSequence();
}

void TrainManager::BrakeSequence() {
  engine::Debug::Log("LetMe Check");
  if (auto* engineSound = Effect(kEngine)) engineSound->volume = 0.05f;
  if (auto* brakeSound = Effect(kBrake)) {
    brakeSound->Play();  // restarts on every frame of braking
    brakeSound->spatialBlend = 0.2f;
    brakeSound->volume = 1.0f;
  }
  SpeedSlider->SetValue(SpeedSlider->value() - 0.1f);
  Speed = SplineController::staticspeed;
  if (SpeedSlider->value() <= 1.0f) {
    t = 0.0f;
    SpeedSlider->SetValue(0.0f);
  }
  if (Speed <= 0.0f) GameOver::brake = false;
}

void TrainManager::LateUpdate() {
  if (!Spline || !Spline->IsInitialized() || !EndsOnOneSpline(Cars)) return;
  KeepCarSpacing(Cars, CarSize, CarGap, Limit);
}

std::span<const engine::Operation> TrainManager::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&TrainManager::setup1>("setup1")};
  return ops;
}
