/*
 * Advances the clock of each playing source by game time, and keeps listener settings and
 * one-shots in the current world's audio state.
 */
#include "platform/engine/Audio.h"

#include <cmath>

#include "platform/engine/World.h"

namespace engine {

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::AfterUpdate() {
  // A global pause freezes the clock but leaves the source playing, so it resumes where it was.
  if (!playing_ || world().audio().paused) return;
  time_ += Time::deltaTime() * pitch;
  // At 3.25 of a 3 second clip, a loop carries on from 0.25, while a single play stops and resets
  // to 0.
  if (clipLength > 0 && time_ >= clipLength) {
    if (loop)
      time_ = std::fmod(time_, clipLength);
    else
      Stop();
  }
}

void PlayClipAtPoint(std::string clip, glm::vec3 position, float volume) {
  World::Current().audio().oneShots.push_back({std::move(clip), position, volume});
}

float AudioListener::volume() { return World::Current().audio().listenerVolume; }
void AudioListener::SetVolume(float v) { World::Current().audio().listenerVolume = v; }
bool AudioListener::pause() { return World::Current().audio().paused; }
void AudioListener::SetPause(bool p) { World::Current().audio().paused = p; }

}  // namespace engine
