/*
 * An entry arms the countdown and sounds the horn; the hint itself is driven by StepHint each
 * frame.
 */
#include "trackside/AutoHorn.h"

#include "audio/SoundManager.h"
#include "trackside/HintCountdown.h"
#include "progress/SoundSlots.h"

namespace {
using sound_slots::kHorn;
}

void AutoHorn::Awake() { instance = this; }

void AutoHorn::Start() { timeDelay = kIdle; }

void AutoHorn::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Respawn")) return;
  timeDelay = kHint;
  auto sound = SoundManager::Instance();
  // The slot must exist and be filled; otherwise the hint still runs, without a horn.
  if (sound && kHorn < static_cast<int>(sound->s1.size()))
    if (auto* horn = sound->s1[kHorn].get()) horn->Play();
}

void AutoHorn::Update() { StepHint(*this, timeDelay, kHint, kIdle, ApplyBrake, "ApplyBrake"); }
