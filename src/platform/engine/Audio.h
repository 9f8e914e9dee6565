// Audio state the frontend plays: sources with a clip name, the listener, one-shot clips.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;
  float clipLength = 0.0f;  // seconds; 0 = plays until stopped
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully 3D

  // Starts the clip from its beginning (also when it is already playing).
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  // How often Play was called; lets tests see a restart of a playing source.
  int playCount() const { return playCount_; }

  void Awake() override;
  void AfterUpdate() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  int playCount_ = 0;
};

struct OneShot {
  std::string clip;
  glm::vec3 position{0.0f};
  float volume = 1.0f;
};

// The listener and the one-shots of the current frame (cleared at the end of each frame).
struct AudioState {
  float listenerVolume = 1.0f;
  bool paused = false;  // global audio pause
  std::vector<OneShot> oneShots;
};

// The current world's listener.
struct AudioListener {
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool p);
};

// Plays a clip once at a point in the world.
void PlayClipAtPoint(std::string clip, glm::vec3 position, float volume = 1.0f);

}  // namespace engine
