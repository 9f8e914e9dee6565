#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
constexpr std::string_view kKeyNames[] = {
    "Escape", "Enter", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "PadSouth", "PadEast", "PadWest", "PadNorth", "PadBack", "PadStart", "PadLeftShoulder", "PadRightShoulder",
    "PadUp", "PadDown", "PadLeft", "PadRight",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::PadRight) + 1, "a name for every key");
}  // namespace

std::string_view KeyName(Key k) { return kKeyNames[static_cast<std::size_t>(k)]; }

bool ParseKey(std::string_view name, Key& out) {
  for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i] == name) {
      out = static_cast<Key>(i);
      return true;
    }
  return false;
}

float InputState::GetAxis(const std::string& name) const {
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
void InputState::Press(const GameObject& widget) { PointerDown(CenterOf(widget)); }
void InputState::Release(const GameObject& widget) { PointerUp(CenterOf(widget)); }

void InputState::DragSlider(const Slider& slider, float value) {
  auto* rt = slider.GetComponent<RectTransform>();
  SA_ASSERT(rt != nullptr, "the slider has no RectTransform");
  const Rect r = rt->rect();
  const float t = slider.maxValue > slider.minValue ? (value - slider.minValue) / (slider.maxValue - slider.minValue) : 0;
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
float Input::GetAxis(const std::string& name) { return World::Current().input().GetAxis(name); }

std::vector<InputEvent> InputState::TakeEvents() {
  std::vector<InputEvent> pointer;
  if (queued_.empty()) return pointer;
  std::vector<InputEvent> events;
  events.swap(queued_);
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::KeyDown:
        down_.insert(e.key);
        held_.insert(e.key);
        break;
      case InputEvent::KeyUp:
        held_.erase(e.key);
        break;
      default:
        pointer.push_back(e);
    }
  }
  return pointer;
}

}  // namespace engine
