/*
 * Maps keys to names and back through one table indexed by the key's integer value, so the table
 * order must follow engine::Key exactly.
 */
#include "desktop/KeyNames.h"

#include <array>

namespace desktop {

namespace {
using engine::Key;

// PadRight has to stay the last key. A key added before it needs a name at the same position,
// since missing entries would become empty names without a compile error.
constexpr int kKeyCount = static_cast<int>(Key::PadRight) + 1;

// In the order of engine::Key.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "escape", "enter", "space", "tab", "backspace", "up", "down", "left", "right",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z",
    "digit0", "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9",
    "pad_south", "pad_east", "pad_west", "pad_north", "pad_back", "pad_start", "pad_left_shoulder",
    "pad_right_shoulder", "pad_up", "pad_down", "pad_left", "pad_right",
};
// clang-format on
}  // namespace

std::string_view KeyName(Key key) { return kNames[static_cast<std::size_t>(key)]; }

std::optional<Key> ParseKey(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace desktop
