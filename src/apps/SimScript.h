// Scripts of a headless run: timed inputs, one a line, counted in frames from the start of the level.
//
//   # comment
//   @120 press OnPause           press and release the active widget named OnPause
//   @300 slider Slider 3         drag the active slider named Slider to 3
//   @310 key space down          a key (engine key names: space, j, escape, ...) down or up
//   @311 pointer down 640 360    the pointer at a point of the 1280 x 720 canvas: down, move or up
//
// A recording holds key and pointer steps only, which replay exactly whoever made them (a script's
// presses, the autopilot's drags).
// Steps run in the order given; several may share a frame. `--record` writes the same format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Input.h"

struct ScriptStep {
  enum class Kind { Press, Slider, KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
  std::int64_t frame = 0;
  Kind kind = Kind::Press;
  std::string widget;  // Press, Slider
  float value = 0;     // Slider
  engine::Key key = engine::Key::Escape;
  glm::vec2 pos{0.0f};  // Pointer*
  int pointer = 0;      // Pointer*: 0 the mouse, others fingers
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

struct ScriptParse {
  std::optional<std::vector<ScriptStep>> steps;
  std::string error;  // "line N: what is wrong"
};

ScriptParse ParseScript(std::string_view text);
std::string FormatStep(const ScriptStep& step);
// The shortest text that reads back as the same float.
std::string Exact(float v);
// The step that queues `event` (a key or pointer event) at `frame`.
ScriptStep StepOf(const engine::InputEvent& event, std::int64_t frame);
