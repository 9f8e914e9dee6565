/*
 * Binds each action to a list of keys and answers questions about them. The constructor fills the
 * default lists; Pressed and Held look up an action's list and ask the engine about its keys, so
 * one active key is enough. Name and Parse translate between actions and their text names through
 * one table, and Current hands out the shared bindings for reading or changing in place.
 */
#include "progress/Controls.h"

#include <algorithm>

#include "progress/SharedState.h"

namespace {
using engine::Key;

// Indexed by the numeric value of Action, so the order must follow the enum: entry 1,
// "throttle_up", is Action::ThrottleUp.
constexpr std::string_view kNames[kActionCount] = {"back",    "throttle_up", "throttle_down", "brake",
                                                   "junction", "horn",       "pause",         "camera_1",
                                                   "camera_2", "camera_3",   "confirm"};
}  // namespace

Controls::Controls() {
  Controls& c = *this;
  c.Bind(Action::Back, {Key::Escape, Key::PadEast});
  c.Bind(Action::ThrottleUp, {Key::W, Key::Up, Key::PadUp});
  c.Bind(Action::ThrottleDown, {Key::S, Key::Down, Key::PadDown});
  c.Bind(Action::Brake, {Key::Space, Key::PadWest});
  c.Bind(Action::Junction, {Key::J, Key::PadSouth});
  c.Bind(Action::Horn, {Key::H, Key::PadNorth});
  c.Bind(Action::Pause, {Key::P, Key::PadStart});
  // The d-pad's free sides and the back button: the shoulders move the focus.
  c.Bind(Action::Camera1, {Key::Digit1, Key::PadLeft});
  c.Bind(Action::Camera2, {Key::Digit2, Key::PadRight});
  c.Bind(Action::Camera3, {Key::Digit3, Key::PadBack});
  c.Bind(Action::Confirm, {Key::Enter});
}

Controls& Controls::Current() { return shared.Controls.current; }

bool Controls::Pressed(Action a) const {
  if (!engine::Input::AnyKeyDown()) return false;
  const auto keys = KeysFor(a);
  return std::any_of(keys.begin(), keys.end(), [](Key k) { return engine::Input::GetKeyDown(k); });
}

bool Controls::Held(Action a) const {
  if (!engine::Input::AnyKey()) return false;
  const auto keys = KeysFor(a);
  return std::any_of(keys.begin(), keys.end(), [](Key k) { return engine::Input::GetKey(k); });
}

std::string_view Controls::Name(Action a) { return kNames[Index(a)]; }

// The match is exact and case-sensitive: "Horn" gives nullopt.
std::optional<Action> Controls::Parse(std::string_view name) {
  for (int i = 0; i < kActionCount; ++i)
    if (kNames[i] == name) return static_cast<Action>(i);
  return std::nullopt;
}
