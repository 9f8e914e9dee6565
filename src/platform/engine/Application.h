// ApplicationEvents: what happens to the application as a whole (the window gains or loses the input
// focus), told by a frontend and heard by the game, so a frontend never names a game class. The world owns
// one; components reach the current world's through Current().
//
// A frontend calls FocusChanged between frames. Losing the focus (to another window, or by minimising)
// first runs the listeners, so what they change lands in the same write, then hands the store to its
// background writer without waiting for the disk. Listeners are owned by objects and die with them
// (Event.h); a listener added again keeps its one entry.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Fwd.h"

namespace engine {

struct FocusChange {
  bool focused = false;  // false: the application lost the focus
};

class ApplicationEvents {
 public:
  explicit ApplicationEvents(World& world) : world_(world) {}
  ApplicationEvents(const ApplicationEvents&) = delete;
  ApplicationEvents& operator=(const ApplicationEvents&) = delete;

  // The current world's events.
  static ApplicationEvents& Current();

  Event<const FocusChange> focusChanged;

  // For the frontend, between frames.
  void FocusChanged(bool focused);

 private:
  World& world_;
};

}  // namespace engine
