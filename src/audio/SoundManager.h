// SoundManager owns the game's audio sources and keeps their mute state in step with the saved "sound"
// and "music" switches, every frame; it also shows the switch faces on the settings panel.
//
// Effect slots of s1: 0 engine of the player's train, 1 HUD shown again, 4 brake, 5 horn.
// Music slots of m1: 0 menu music. The switches act on every source of the lists.
#pragma once

#include "progress/SharedState.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Services.h"
#include "progress/SoundSources.h"

class SoundManager : public SoundSources {
 public:
  static constexpr engine::Ref<SoundManager>& instance = shared.SoundManager.instance;
  static const engine::Ref<SoundManager>& Instance() { return instance; }

  // s1 and m1, the source lists, are declared in SoundSources.
  engine::Ref<engine::GameObject> SoundOnTick, SoundOfTick;
  engine::Ref<engine::GameObject> MusicOnTick, MusicOfTick;

  // Switch buttons: they change only the store; the next frame applies it.
  void SoundON();   // "sound" = 0, effects muted
  void SoundOFF();  // "sound" = 1, effects audible
  void MusicON();   // "music" = 0, music muted
  void MusicOFF();  // "music" = 1, music audible
  void SoundOnOff();  // apply the sound switch to s1
  void MusicOnOff();  // apply the music switch to m1

  void Awake() override;
  void Start() override;
  void Update() override;
  std::span<const engine::Operation> Operations() const override;
};
