// Input as the frontend or a script feeds it: physical keys and gamepad buttons, named axes, and pointer
// events in canvas space. Pointers have ids (the mouse is 0, each finger on a touch screen another), so one
// finger can drag the throttle while another holds the brake. The engine knows no game actions: the game and the frontends map keys to them.
//
// Events queued before a frame are handled in that frame's input phase. GetKeyDown is true during the
// frame whose input phase saw the press.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Slider;

enum class Key : std::uint8_t {
  // Keyboard. Escape is also the phone's back key.
  Escape, Enter, Space, Tab, Backspace, Up, Down, Left, Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  // Gamepad buttons, by position.
  PadSouth, PadEast, PadWest, PadNorth, PadBack, PadStart, PadLeftShoulder, PadRightShoulder,
  PadUp, PadDown, PadLeft, PadRight,
};

// "escape", "enter", "space", "up", "a" ... "z", "digit0" ... "digit9", "pad_south", ...: the names scripts
// and the controls file use. ParseKey takes exactly these (lower case) and nothing else.
std::string_view KeyName(Key k);
std::optional<Key> ParseKey(std::string_view name);

struct InputEvent {
  enum Type : std::uint8_t { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp } type;
  glm::vec2 pos{0.0f};
  Key key = Key::Escape;
  int pointer = 0;  // which pointer, for the pointer events
};

class InputState {
 public:
  // ---- fed by the frontend or a script ----
  void PressKey(Key k) { queued_.push_back({InputEvent::KeyDown, {}, k}); }
  void ReleaseKey(Key k) { queued_.push_back({InputEvent::KeyUp, {}, k}); }
  void PointerDown(glm::vec2 canvasPos, int pointer = 0) { Queue(InputEvent::PointerDown, canvasPos, pointer); }
  void PointerMove(glm::vec2 canvasPos, int pointer = 0) { Queue(InputEvent::PointerMove, canvasPos, pointer); }
  void PointerUp(glm::vec2 canvasPos, int pointer = 0) { Queue(InputEvent::PointerUp, canvasPos, pointer); }
  // Gamepad triggers and sticks by name ("TriggerLeft", "TriggerRight", ...), -1 .. 1.
  void SetAxis(const std::string& name, float value) { axes_[name] = value; }

  // Conveniences that go through the same hit-testing: press and release at a widget's centre.
  void Click(const GameObject& widget);
  void Press(const GameObject& widget, int pointer = 0);
  void Release(const GameObject& widget, int pointer = 0);
  // Press the slider's track where `value` lies, drag there and let go (fires its drag-end bindings).
  void DragSlider(const Slider& slider, float value);

  // ---- read by components ----
  bool GetKeyDown(Key k) const { return down_.count(k) != 0; }
  bool GetKey(Key k) const { return held_.count(k) != 0; }
  // Whether any key went down this frame, or is held: most frames none is, and a caller asking about
  // several keys can stop there.
  bool AnyKeyDown() const { return !down_.empty(); }
  bool AnyKey() const { return !held_.empty(); }
  float GetAxis(const std::string& name) const;

  // Events waiting for the next input phase, in order (a recorder reads them before the frame).
  const std::vector<InputEvent>& queued() const { return queued_; }

  // ---- the world's input phase ----
  // Applies the queued key events and hands over the pointer events, in order.
  std::vector<InputEvent> TakeEvents();
  // Presses last one frame.
  void EndFrame() { down_.clear(); }

 private:
  void Queue(InputEvent::Type type, glm::vec2 pos, int pointer) { queued_.push_back({type, pos, Key::Escape, pointer}); }

  std::vector<InputEvent> queued_;
  std::set<Key> down_, held_;
  std::map<std::string, float> axes_;
};

// The current world's input.
struct Input {
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);
  static bool AnyKeyDown();
  static bool AnyKey();
  static float GetAxis(const std::string& name);
};

}  // namespace engine
