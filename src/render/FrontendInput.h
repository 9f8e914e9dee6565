// What a frontend does with the player's keys, pointers and focus before the world sees them, the same in
// the window and the page: the share panel and an advert's card take presses and keys while they are up,
// Tab and the pad's shoulders move the keyboard focus and a confirm key clicks the focused button, and
// losing the focus lets go of everything held. Each frontend turns its own events (SDL's, the browser's)
// into these calls.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <set>
#include <vector>

#include "platform/engine/Fwd.h"
#include "platform/engine/Input.h"
#include "render/AdvertView.h"
#include "render/ButtonFocus.h"
#include "render/CanvasPainter.h"
#include "render/HostOverlay.h"

namespace render {

class FrontendInput {
 public:
  // Keys that click the button the keyboard focus is on; the program sets the player's binding.
  std::vector<engine::Key> confirmKeys{engine::Key::Enter};
  // The host's share panel as read at the start of the frame, and what its buttons call.
  HostOverlay overlay;
  std::function<void()> onCopyShareLink, onCloseShare;
  // The adverts as last drawn: what the player's touches land on.
  AdvertView advertView;

  // A key or a pad button (engine::Key::Pad...) going down or up; repeats are the frontend's to drop.
  void Key(engine::World& world, engine::Key k, bool down);
  // Pointer `pointer` (0 the mouse, any other a finger) at a canvas point. A move of a pointer that is
  // not down only moves the mouse's hover.
  void PointerDown(engine::World& world, int pointer, glm::vec2 at);
  void PointerMove(engine::World& world, int pointer, glm::vec2 at);
  void PointerUp(engine::World& world, int pointer, glm::vec2 at);
  // The window or page gained or lost the focus; a loss lets go of every held key and pointer first, since
  // their releases go elsewhere, and the game hears of it through the world's application events.
  void FocusChanged(engine::World& world, bool focused);

  bool Down(int pointer) const;
  // The pressed look follows the first pointer down (the mouse's hover while none is); the focused look
  // follows the keyboard focus.
  WidgetLook Look() const;
  ButtonFocus& focus() { return focus_; }

 private:
  enum class Over { Game, Overlay, Advert };
  struct Held {
    int id;
    glm::vec2 pressedAt, at;
    Over over;
  };
  Held* Find(int pointer);
  void OverlayClick(const Held& p) const;

  std::vector<Held> pointers_;  // those down, in the order they went down
  glm::vec2 hover_{0.0f};       // the mouse's last place
  std::set<engine::Key> held_;
  ButtonFocus focus_;
};

}  // namespace render
