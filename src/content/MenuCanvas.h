// The persistent canvas template "Canvas": the screen controller with every panel, laid out on the
// 1280 x 720 reference canvas. Widgets are named after the controller's fields; buttons without a field
// are named after the operation they call. Panels start hidden but the main menu: the controller's
// upkeep shows the state's panel set. Drawing order is the order of creation, so the overlays, the messages and the
// loading screen come last and take the presses of what lies under them.
#pragma once

#include "platform/engine/World.h"

namespace content {

inline constexpr const char* kMenuCanvasTemplate = "Canvas";

engine::GameObject& BuildMenuCanvas(engine::World& w);

}  // namespace content
