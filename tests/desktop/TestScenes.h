// Small scenes for the window tests: a menu with a panel and a play button that opens the garage, and a
// garage. The levels are the driving tests' test track with bodies, a camera and a light added.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/engine/World.h"

namespace desktop_test {

inline constexpr glm::vec4 kMenuPanel{0.10f, 0.20f, 0.50f, 1.0f};
inline constexpr glm::vec4 kPlayButton{0.95f, 0.55f, 0.10f, 1.0f};
inline constexpr glm::vec4 kGaragePanel{0.10f, 0.50f, 0.20f, 1.0f};
inline constexpr glm::vec2 kPlayButtonCentre{640.0f, 260.0f};  // canvas space

// A yard at night: dark sky and ground, a lamp post with a point light ("Lamp"), a shed with a lit window
// (emissive, "Window") and an engine whose headlight ("Headlight", a spot) lights the ground ahead; the
// camera ("MainCamera") looks along +z from beside the line.
void BuildNightYard(engine::World& w);
inline constexpr glm::vec4 kLitWindow{1.0f, 0.8f, 0.35f, 1.0f};

// "Menu" (0) and "Garage" (1).
std::vector<engine::SceneEntry> MenuAndGarage();

// Counts how often the key bound to the throttle went down, as the cab will.
class ThrottleKeys : public engine::Component {
 public:
  engine::Slider* slider = nullptr;
  void Update() override;
};

}  // namespace desktop_test
