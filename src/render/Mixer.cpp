/*
 * Adds the world's sounds into one stream of samples, a stretch of time per call. Mix keeps a
 * Voice for each enabled source and a Shot for each one-shot, and their positions carry over, so
 * successive calls join up. While the world is paused it still appends samples, but silent ones,
 * and the positions stand still.
 */
#include "render/Mixer.h"

#include <cmath>

#include "platform/engine/Assert.h"
#include "platform/engine/World.h"

namespace render {

namespace {
// The object's id and the component's index in one number: id 3, index 2 gives 194. Keys stay
// distinct only while the index is below 64.
std::uint64_t KeyOf(const engine::AudioSource& s) {
  const auto& comps = s.gameObject().components();
  std::uint64_t index = 0;
  for (; index < comps.size(); ++index)
    if (comps[index].get() == &s) break;
  return s.gameObject().id() * 64 + index;
}

// Linear interpolation between samples; past the end reads as silence.
float SampleAt(const std::vector<float>& clip, double pos) {
  const auto i = static_cast<std::size_t>(pos);
  if (i + 1 >= clip.size()) return i < clip.size() ? clip[i] : 0.0f;
  const float f = static_cast<float>(pos - static_cast<double>(i));
  return clip[i] + (clip[i + 1] - clip[i]) * f;
}
}  // namespace

void Mixer::Mix(engine::World& world, double seconds, std::vector<float>& out) {
  SA_ASSERT(seconds >= 0 && seconds < 60, "Mixer::Mix: seconds outside 0 .. 60");
  const double want = seconds * kSampleRate + carry_;
  const auto count = static_cast<std::size_t>(want);
  // The fraction of a sample goes to the next call: if 800.4 are due, 800 are written and 0.4 is
  // carried, so the stream does not drift from the clock.
  carry_ = want - static_cast<double>(count);
  const std::size_t start = out.size();
  out.resize(start + count, 0.0f);
  float* dst = out.data() + start;

  engine::AudioState& state = world.audio();
  // Each entry starts a new Shot on every call, so the list must hold only shots not yet mixed.
  // The clip is kept by address and must outlive the shot.
  for (const engine::OneShot& shot : state.oneShots) shots_.push_back({&synth_->Clip(shot.clip), 0.0, shot.volume});

  for (auto& [key, v] : voices_) v.seen = false;
  const bool paused = state.paused;
  const float listener = state.listenerVolume;

  for (engine::AudioSource* s : world.Active<engine::AudioSource>()) {
    if (!s->enabled()) continue;
    Voice& v = voices_[KeyOf(*s)];
    v.seen = true;
    // A changed count means the source was played again, so it restarts even with the same clip.
    if (v.playCount != s->playCount()) {
      v.playCount = s->playCount();
      v.position = 0;
      v.finished = false;
    }
    if (!v.clip || v.clipName != s->clip) {
      v.clipName = s->clip;
      v.clip = &synth_->Clip(s->clip);
    }
    if (!s->isPlaying() || v.finished || paused) continue;
    const auto& clip = *v.clip;
    if (clip.empty()) continue;
    const double step = std::max(0.0f, s->pitch);
    // A muted source still moves on through its clip and comes back at the right place.
    const float gain = s->mute ? 0.0f : s->volume * listener;
    const double length = static_cast<double>(clip.size());
    for (std::size_t i = 0; i < count; ++i) {
      if (v.position >= length) {
        if (!s->loop) {
          v.finished = true;
          break;
        }
        // Keeps the overshoot, so the loop stays in time: at a length of 100, 100.5 becomes 0.5.
        v.position = std::fmod(v.position, length);
      }
      dst[i] += gain * SampleAt(clip, v.position);
      v.position += step;
    }
  }
  // Drops the voices of sources that are gone or disabled; paused or stopped ones were marked
  // above and keep their place.
  std::erase_if(voices_, [](const auto& kv) { return !kv.second.seen; });

  if (!paused) {
    for (Shot& shot : shots_) {
      const float gain = shot.volume * listener;
      for (std::size_t i = 0; i < count && shot.position < static_cast<double>(shot.clip->size()); ++i) {
        dst[i] += gain * SampleAt(*shot.clip, shot.position);
        shot.position += 1;
      }
    }
    std::erase_if(shots_, [](const Shot& s) { return s.position >= static_cast<double>(s.clip->size()); });
  }
  for (std::size_t i = 0; i < count; ++i) dst[i] = std::tanh(dst[i]);  // soft limit: many sources never clip hard
}

}  // namespace render
