// SoundSources: the sound manager's source lists, the part of `SoundManager` that the level bootstrap
// plays from. `SoundManager` derives from it and registers itself here in its Awake. The slots are named
// in progress/SoundSlots.h.
#pragma once

#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Services.h"
#include "progress/SharedState.h"

class SoundSources : public engine::Component {
 public:
  static constexpr engine::Ref<SoundSources>& instance = shared.SoundSources.instance;
  static const engine::Ref<SoundSources>& Instance() { return instance; }

  std::vector<engine::Ref<engine::AudioSource>> s1;  // sound effects
  std::vector<engine::Ref<engine::AudioSource>> m1;  // music
};
