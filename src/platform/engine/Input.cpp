/*
 * Keeps the key and axis state of a world, and turns widget-level gestures into pointer calls at
 * screen positions taken from each widget's rectangle. TakeEvents drains the queue: key events
 * update the down_ and held_ sets, and the rest go back to the caller in order. The static Input
 * functions forward to the state of World::Current(), so their answers depend on which world is
 * current.
 */
#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// In the order of engine::Key.
// clang-format off
constexpr std::string_view kKeyNames[] = {
    "escape", "enter", "space", "tab", "backspace", "up", "down", "left", "right",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
    "w", "x", "y", "z",
    "digit0", "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9",
    "pad_south", "pad_east", "pad_west", "pad_north", "pad_back", "pad_start", "pad_left_shoulder",
    "pad_right_shoulder", "pad_up", "pad_down", "pad_left", "pad_right",
};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::PadRight) + 1, "a name for every key");
}  // namespace

// Indexes the table unchecked, so `k` must be a real enumerator.
std::string_view KeyName(Key k) { return kKeyNames[static_cast<std::size_t>(k)]; }

// The table index is the enum value: "a" is at index 9 and gives Key 9. Matching is exact and
// case-sensitive; an unknown name gives nullopt.
std::optional<Key> ParseKey(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

float InputState::GetAxis(const std::string& name) const {
  // An axis that was never set reads as 0, and find adds no entry for it.
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

namespace {
glm::vec2 CenterOf(const GameObject& widget) {
  auto* rt = widget.GetComponent<RectTransform>();
  SA_ASSERT(rt != nullptr, "the widget has no RectTransform");
  return rt->rect().center();
}
}  // namespace

void InputState::Click(const GameObject& widget) {
  Press(widget);
  Release(widget);
}
void InputState::Press(const GameObject& widget, int pointer) { PointerDown(CenterOf(widget), pointer); }
void InputState::Release(const GameObject& widget, int pointer) { PointerUp(CenterOf(widget), pointer); }

void InputState::DragSlider(const Slider& slider, float value) {
  auto* rt = slider.GetComponent<RectTransform>();
  SA_ASSERT(rt != nullptr, "the slider has no RectTransform");
  const Rect r = rt->rect();
  // An empty or reversed range gives 0, which avoids dividing by zero.
  const float t = slider.maxValue > slider.minValue ? (value - slider.minValue) / (slider.maxValue - slider.minValue) : 0;
  // With a range of 0 to 10, value 2.5 gives t = 0.25; on a rect from x = 100 to 300 the pointer
  // ends at x = 150.
  glm::vec2 p = r.center();
  if (slider.direction == Slider::Direction::LeftToRight)
    p.x = r.min.x + std::clamp(t, 0.0f, 1.0f) * r.size().x;
  else
    p.y = r.min.y + std::clamp(t, 0.0f, 1.0f) * r.size().y;
  PointerDown(r.center());
  PointerMove(p);
  PointerUp(p);
}

bool Input::GetKeyDown(Key k) { return World::Current().input().GetKeyDown(k); }
bool Input::GetKey(Key k) { return World::Current().input().GetKey(k); }
bool Input::AnyKeyDown() { return World::Current().input().AnyKeyDown(); }
bool Input::AnyKey() { return World::Current().input().AnyKey(); }
float Input::GetAxis(const std::string& name) { return World::Current().input().GetAxis(name); }

std::vector<InputEvent> InputState::TakeEvents() {
  std::vector<InputEvent> pointer;
  if (queued_.empty()) return pointer;
  std::vector<InputEvent> events;
  // Empties the queue before processing, so an event is handed out once.
  events.swap(queued_);
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::KeyDown:
        down_.insert(e.key);
        held_.insert(e.key);
        break;
      case InputEvent::KeyUp:
        // down_ keeps the key, so a press and release within one batch still registers there.
        held_.erase(e.key);
        break;
      default:
        pointer.push_back(e);
    }
  }
  return pointer;
}

}  // namespace engine
