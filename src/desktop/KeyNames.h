// Names of the engine's physical keys for the controls file: "escape", "w", "digit1", "pad_south", ...
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Input.h"

namespace desktop {

std::string_view KeyName(engine::Key key);
// nullopt for a name no key has; names are matched exactly (lower case).
std::optional<engine::Key> ParseKey(std::string_view name);

}  // namespace desktop
