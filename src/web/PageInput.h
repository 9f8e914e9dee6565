// PageInput: what the page feeds the world, the same as the window does through render::FrontendInput.
// The mouse is pointer 0 and each touch on the canvas a pointer of its own, in canvas units of the canvas
// as the page shows it; keys go by their place on the keyboard (KeyboardEvent.code) with the window's
// keys and bindings; the gamepads (standard layout) are polled once a frame into the engine's pad
// buttons and axes; the page's focus and visibility are the world's application focus.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Fwd.h"
#include "platform/engine/Input.h"
#include "render/FrontendInput.h"

namespace web {

class PageInput {
 public:
  // Listens to the page's canvas, document and window from now on; `world` must outlive this, and there
  // is one PageInput at a time.
  void Open(engine::World& world, std::vector<engine::Key> confirmKeys);
  ~PageInput();
  // Once a frame, before the world's: the gamepads' buttons and axes since the last poll.
  void Poll();

  // Called inside every press, release and key down, where browsers let a page start its sound.
  std::function<void()> onGesture;
  render::FrontendInput& frontend() { return in_; }

  // ---- for the page's own event handlers ----
  void Mouse(int type, glm::vec2 cssPoint, int button);
  void Touch(int type, long identifier, glm::vec2 cssPoint);
  bool KeyEvent(bool down, bool repeat, const char* code);  // true when the page should keep it
  void Blurred(bool blurred);
  void Hidden(bool hidden);
  // Every shown button and slider, for the page's tests.
  void Report() const;

 private:
  glm::vec2 ToCanvas(glm::vec2 cssPoint) const;
  int PointerOf(long identifier, bool down);
  void ReleasePads();
  bool focused() const { return !blurred_ && !hidden_; }
  void FocusMoved(bool wasFocused);

  engine::World* world_ = nullptr;
  render::FrontendInput in_;
  std::vector<std::pair<long, int>> touches_;  // the browser's touch ids and their pointers, from 1
  std::vector<bool> padButtons_;               // by engine pad key, over every pad
  std::vector<float> padAxes_;
  bool blurred_ = false, hidden_ = false;
};

}  // namespace web
