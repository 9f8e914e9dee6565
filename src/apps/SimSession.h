// SimSession: one headless run as a player makes it. It goes from the splash scene through the menu, the
// garage and the levels panel by pressing widgets, then hands the level to a driver (a script, the
// autopilot) frame by frame. It keeps a transcript of what happened (state changes, log lines, balances,
// presses, with game times; no paths or wall-clock times), so a seed and the same inputs give the same
// transcript anywhere, and records every key and pointer event that reached the engine during the level,
// in the script format, so a recording replays exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SimScript.h"
#include "platform/engine/World.h"
#include "progress/MainStates.h"

class SimSession {
 public:
  SimSession(engine::World& world, float dt) : world_(world), dt_(dt) {}

  // ---- the player's hands; false (and a transcript line) when there is no such active widget ----
  bool Press(const std::string& widget);
  bool SetSlider(const std::string& widget, float value);
  void Key(engine::Key key, bool down);
  void Apply(const ScriptStep& step);

  // ---- time ----
  // One frame, noting the state, scene and balance changes it made.
  void Frame();
  // Runs the world's frame instead of a bare world.Frame(dt), so a window can draw and play it.
  std::function<void(float dt)> runFrame;
  // Frames until `done` holds (true) or `seconds` of game time have passed (false).
  bool Until(const std::function<bool()>& done, double seconds);

  // From a fresh world with the build list set: splash, menu, garage (buying train `train` when the store
  // does not hold it yet), levels panel, level `level`. Empty when the level runs; otherwise why not.
  std::string EnterLevel(int level, int train);
  // Frames of the level so far; -1 before it starts.
  std::int64_t levelFrame() const { return levelFrame_; }
  // The game state; LOADING while there is no game manager.
  static MainStates state();
  engine::World& world() const { return world_; }

  // ---- what the run leaves ----
  void Note(const std::string& line);
  // Every line, then "hash <16 hex digits>" of the lines above it.
  std::string Transcript() const;
  const std::vector<ScriptStep>& recorded() const { return recorded_; }

 private:
  engine::GameObject* Widget(const std::string& name);

  engine::World& world_;
  float dt_;
  std::int64_t levelFrame_ = -1;
  std::vector<std::string> lines_;
  std::vector<ScriptStep> recorded_;
  std::string state_, scene_;
  std::optional<int> sceneIndex_;
  std::string sceneName_;
  std::int32_t coins_ = -1, gems_ = -1;
};
