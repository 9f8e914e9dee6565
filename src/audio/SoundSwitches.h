// SoundSwitches: the settings panel's sound and music switches on the persistent canvas. The sound manager
// belongs to each scene and is built anew with it, so the switch buttons are bound here and forwarded to
// the sound manager in force, and each new sound manager is handed the switch faces to show.
#pragma once

#include <span>

#include "platform/engine/Services.h"

class SoundSwitches : public engine::Component {
 public:
  // The faces, as the sound manager names them (SoundOnTick shows while effects are muted).
  engine::Ref<engine::GameObject> SoundOnTick, SoundOfTick;
  engine::Ref<engine::GameObject> MusicOnTick, MusicOfTick;

  void SoundON();
  void SoundOFF();
  void MusicON();
  void MusicOFF();

  void Update() override;
  std::span<const engine::Operation> Operations() const override;
};
