// Controls: the game's actions and the physical keys and gamepad buttons bound to them. The engine knows
// only keys; components ask for actions, so the player can rebind a key without the game noticing.
//
// Defaults: Esc (and the pad's east button) back, W/Up throttle up, S/Down throttle down, Space brake,
// J junction lever, H horn, P pause, 1/2/3 cameras, Enter confirm; the pad's south button the lever,
// north the horn, start pause.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"

enum class Action { Back, ThrottleUp, ThrottleDown, Brake, Junction, Horn, Pause, Camera1, Camera2, Camera3, Confirm };
inline constexpr int kActionCount = 11;

class Controls {
 public:
  // The default bindings.
  Controls();
  static Controls Defaults() { return Controls(); }
  // The bindings in force (in the shared state); the defaults until something rebinds them.
  static Controls& Current();

  std::span<const engine::Key> KeysFor(Action a) const { return keys_[Index(a)]; }
  void Bind(Action a, std::vector<engine::Key> keys) { keys_[Index(a)] = std::move(keys); }

  // Some bound key went down this frame / is held.
  bool Pressed(Action a) const;
  bool Held(Action a) const;

  // Names for a controls file: "back", "throttle_up", ...; nullopt for an unknown name.
  static std::string_view Name(Action a);
  static std::optional<Action> Parse(std::string_view name);

 private:
  static std::size_t Index(Action a) { return static_cast<std::size_t>(a); }
  std::array<std::vector<engine::Key>, kActionCount> keys_;
};
