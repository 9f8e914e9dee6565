// Scripts of a headless run: timed inputs, one a line, counted in frames from the start of the level.
//
//   # comment
//   @120 press OnPause           press and release the active widget named OnPause
//   @300 slider Slider 3         drag the active slider named Slider to 3
//   @310 key space down          a key (engine key names: space, j, escape, ...) down or up
//
// Steps run in the order given; several may share a frame. `--record` writes the same format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"

struct ScriptStep {
  enum class Kind { Press, Slider, KeyDown, KeyUp };
  std::int64_t frame = 0;
  Kind kind = Kind::Press;
  std::string widget;  // Press, Slider
  float value = 0;     // Slider
  engine::Key key = engine::Key::Escape;
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

struct ScriptParse {
  std::optional<std::vector<ScriptStep>> steps;
  std::string error;  // "line N: what is wrong"
};

ScriptParse ParseScript(std::string_view text);
std::string FormatStep(const ScriptStep& step);
