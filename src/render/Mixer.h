// Mixes what the world plays: every active, playing audio source (its clip, mute, volume, pitch and loop),
// the frame's one-shots, under the listener's volume and pause. It keeps its own play position per source
// and starts it again whenever the source's play count moves, so a restart of a playing clip is heard.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/Synth.h"
#include "platform/engine/Fwd.h"

namespace render {

class Mixer {
 public:
  explicit Mixer(const Synth& synth) : synth_(&synth) {}

  // Appends `seconds` of mono samples (carrying the fraction of a sample over to the next call).
  void Mix(engine::World& world, double seconds, std::vector<float>& out);

 private:
  struct Voice {
    const std::vector<float>* clip = nullptr;
    std::string clipName;
    double position = 0;  // in samples of the clip
    int playCount = -1;
    bool finished = false;
    bool seen = false;
  };
  struct Shot {
    const std::vector<float>* clip;
    double position;
    float volume;
  };

  const Synth* synth_;
  std::map<std::uint64_t, Voice> voices_;  // by the source's object id and place on it
  std::vector<Shot> shots_;
  double carry_ = 0;
};

}  // namespace render
