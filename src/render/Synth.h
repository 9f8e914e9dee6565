// The game's sounds, made at start-up so no sound files ship. A clip name is matched by what it contains
// (case-insensitive): "engine"/"hum"/"train" the engine hum (a seamless loop whose pitch the game sets per
// band), "horn"/"whistle", "brake"/"squeal", "crash"/"explo"/"blast"/"boom", "chime"/"coin"/"bell"/"pass"/
// "reward"/"ding", "music"/"menu"/"tune"/"theme" the menu tune (a loop); any other name is a short click.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace render {

inline constexpr int kSampleRate = 44100;

class Synth {
 public:
  enum class Sound { Hum, Horn, Brake, Crash, Chime, Tune, Click };

  Synth();
  static Sound SoundFor(const std::string& clipName);
  // Mono samples in -1 .. 1 at kSampleRate.
  const std::vector<float>& Samples(Sound s) const { return sounds_.at(s); }
  const std::vector<float>& Clip(const std::string& clipName) const { return Samples(SoundFor(clipName)); }

 private:
  std::map<Sound, std::vector<float>> sounds_;
};

}  // namespace render
