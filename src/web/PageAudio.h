// PageAudio: the game's sound in the page, from the window's synthesiser and mixer. Each frame's mix is
// queued on the page's AudioContext as a buffer that starts where the last one ends, a little ahead of
// the clock; at most a quarter second is queued, as in the window, so a slow frame drops sound instead of
// lagging behind. Browsers start a page's sound only from a press or a key: Resume is called there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Fwd.h"
#include "render/Mixer.h"
#include "render/Synth.h"

namespace web {

class PageAudio {
 public:
  PageAudio();
  // Creates or resumes the AudioContext; inside a press or key handler, where the browser allows it.
  void Resume();
  // Mixes `seconds` of what the world plays and queues it; inside the world's frame, since one-shots last
  // only until its end. Mixes (keeping the sources' places) even while the page may not play yet.
  void Mix(engine::World& world, double seconds);

  // What was mixed and what reached the AudioContext, in samples at render::kSampleRate.
  std::int64_t mixed() const { return mixed_; }
  std::int64_t queued() const { return queued_; }
  // A console line on all that was mixed, as 16-bit samples the way the window's --audio-out writes them:
  // "audio: N samples mixed, Q queued, rms R, hash H" (FNV-1a over the samples' little-endian bytes), so a
  // run can be set beside the window's sound file of the same frames.
  void Report() const;

 private:
  render::Synth synth_;
  std::unique_ptr<render::Mixer> mixer_;
  std::vector<float> samples_;
  std::int64_t mixed_ = 0, queued_ = 0;
  double squares_ = 0;
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace web
