// The keyboard's focus among the buttons: Tab (or the pad's right shoulder) moves it to the next
// interactable button in drawing order, the left shoulder to the one before (wrapping, from the lowest
// canvas up); a key bound to Confirm clicks the focused one. The focus lapses when its button is
// destroyed, hidden or made non-interactable.
#pragma once

#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"

namespace render {

class ButtonFocus {
 public:
  // One button on (+1) or back (-1).
  void Move(engine::World& world, int step);
  // The focused button while it can still be pressed, else nullptr.
  engine::Button* current() const;
  void Clear() { focused_ = nullptr; }

 private:
  engine::Ref<engine::Button> focused_;
};

}  // namespace render
