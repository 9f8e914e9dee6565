// The sound manager's slots: effects in `SoundManager.s1`, music in `SoundManager.m1`. Every player of a
// slot names it from here.
#pragma once

namespace sound_slots {
inline constexpr int kEngine = 0;    // the player's train
inline constexpr int kHudShown = 1;  // the in-level HUD comes back
inline constexpr int kBrake = 4;
inline constexpr int kHorn = 5;
inline constexpr int kMenuMusic = 0;  // in m1
}  // namespace sound_slots
