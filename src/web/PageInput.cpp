/*
 * Turns browser events and gamepad states into pointer, key, axis and focus calls on the world.
 * Open registers listeners that carry a pointer to the PageInput; the small handlers above it
 * unpack each event and pass it to a method, which converts it and hands it to FrontendInput.
 * Gamepads send no events here, so Poll compares their present state with the one it last sent and
 * passes on the differences. Losing focus clears the touch and pad records, so that input held
 * across the loss is not taken for input still known to the world.
 */
#include "web/PageInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/engine/Assert.h"
#include "platform/engine/World.h"
#include "render/CanvasPainter.h"
#include "web/PageLoop.h"

namespace web {

namespace {
using engine::Key;

constexpr const char* kCanvas = "#canvas";
// Set by Open and cleared by the destructor; the exported report function finds the open PageInput
// through it.
PageInput* g_input = nullptr;

// The window's keys, by their place on the keyboard.
constexpr std::pair<std::string_view, Key> kKeys[] = {
    {"Escape", Key::Escape},  {"Enter", Key::Enter},         {"NumpadEnter", Key::Enter},  {"Space", Key::Space},
    {"Tab", Key::Tab},        {"Backspace", Key::Backspace}, {"BrowserBack", Key::Escape}, {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left},      {"ArrowRight", Key::Right},
};

// Letters and digits are computed from the code's last character, so the engine's Key values must
// run on without gaps from A and from Digit0: "KeyC" gives Key::A + 2. The length test keeps
// longer names out of these two branches. A code found nowhere gives nullopt, and KeyEvent then
// leaves the key to the browser.
std::optional<Key> KeyOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (code[5] - '0'));
  for (const auto& [name, key] : kKeys)
    if (name == code) return key;
  return std::nullopt;
}

// The standard gamepad layout's buttons, by index, as the window's controller buttons; the triggers (6, 7)
// are axes there, as in the window.
constexpr std::pair<int, Key> kPadButtons[] = {
    {0, Key::PadSouth},        {1, Key::PadEast},          {2, Key::PadWest},  {3, Key::PadNorth},
    {4, Key::PadLeftShoulder}, {5, Key::PadRightShoulder}, {8, Key::PadBack},  {9, Key::PadStart},
    {12, Key::PadUp},          {13, Key::PadDown},         {14, Key::PadLeft}, {15, Key::PadRight},
};
constexpr const char* kStickAxes[] = {"LeftStickX", "LeftStickY", "RightStickX", "RightStickY"};
constexpr std::pair<int, const char*> kTriggerAxes[] = {{6, "TriggerLeft"}, {7, "TriggerRight"}};
// Axis indices run over the sticks first and the triggers after them: 0 to 3 are kStickAxes, 4 is
// TriggerLeft and 5 is TriggerRight. padAxes_ and the loops in Poll and ReleasePads rely on this
// order.
constexpr std::size_t kAxisCount = std::size(kStickAxes) + std::size(kTriggerAxes);

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  static_cast<PageInput*>(self)->Mouse(type, glm::vec2(e->targetX, e->targetY), e->button);
  return EM_TRUE;
}

// Kept from the browser, so it makes no mouse events of the touches as well.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The event also lists fingers that did not change; passing those on would repeat a press or
    // lift a finger that is still down.
    if (t.isChanged) static_cast<PageInput*>(self)->Touch(type, t.identifier, glm::vec2(t.targetX, t.targetY));
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  return static_cast<PageInput*>(self)->KeyEvent(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->code);
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
  static_cast<PageInput*>(self)->Blurred(type == EMSCRIPTEN_EVENT_BLUR);
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<PageInput*>(self)->Hidden(e->hidden);
  return EM_FALSE;
}
}  // namespace

void PageInput::Open(engine::World& world, std::vector<engine::Key> confirmKeys) {
  SA_ASSERT(!g_input, "PageInput: one at a time");
  g_input = this;
  world_ = &world;
  in_.confirmKeys = std::move(confirmKeys);
  // Sized so that a Key's value is its index; a key added to kPadButtons must not lie beyond
  // PadRight.
  padButtons_.assign(static_cast<std::size_t>(Key::PadRight) + 1, false);
  padAxes_.assign(kAxisCount, 0.0f);
  // The listeners keep this pointer, so the object must stay at its address until it is destroyed.
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
}

PageInput::~PageInput() {
  // A PageInput that was never opened must not remove the listeners of the one that is.
  if (g_input != this) return;
  emscripten_html5_remove_all_event_listeners();
  g_input = nullptr;
}

glm::vec2 PageInput::ToCanvas(glm::vec2 p) const {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const glm::vec2 size(static_cast<float>(w), static_cast<float>(h));
  // The page measures y downwards from the top and CanvasFit takes it upwards from the bottom: on
  // a canvas 720 CSS pixels high, y 100 becomes 620. The size is read anew each time, so a resized
  // page needs no notice here.
  return render::CanvasFit::For(size).ToCanvas(glm::vec2(p.x, size.y - p.y));
}

void PageInput::Mouse(int type, glm::vec2 cssPoint, int button) {
  const glm::vec2 at = ToCanvas(cssPoint);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Only the main button acts as pointer 0; the same test on release keeps another button from
      // ending its press.
      if (button != 0) return;
      if (onGesture) onGesture();
      in_.PointerDown(*world_, 0, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      in_.PointerMove(*world_, 0, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (button != 0) return;
      if (onGesture) onGesture();
      in_.PointerUp(*world_, 0, at);
      break;
    default:
      break;
  }
}

// Finds the pointer of a browser touch id, or on a press gives it the lowest free number from 1.
// With 1 and 2 held, lifting the first frees 1 for the next finger. An unknown id that is not a
// press gives -1.
int PageInput::PointerOf(long identifier, bool down) {
  for (const auto& [id, pointer] : touches_)
    if (id == identifier) return pointer;
  if (!down) return -1;
  int pointer = 1;
  while (std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.second == pointer; })) ++pointer;
  touches_.emplace_back(identifier, pointer);
  return pointer;
}

void PageInput::Touch(int type, long identifier, glm::vec2 cssPoint) {
  const int pointer = PointerOf(identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
  // After a focus loss has cleared touches_, a finger still on the screen is ignored until it
  // presses again.
  if (pointer < 0) return;
  const glm::vec2 at = ToCanvas(cssPoint);
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      if (onGesture) onGesture();
      in_.PointerDown(*world_, pointer, at);
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      in_.PointerMove(*world_, pointer, at);
      break;
    default:  // end and cancel
      if (onGesture) onGesture();
      in_.PointerUp(*world_, pointer, at);
      // The number is freed only after PointerUp has used it.
      std::erase_if(touches_, [&](const auto& t) { return t.second == pointer; });
      break;
  }
}

bool PageInput::KeyEvent(bool down, bool repeat, const char* code) {
  const std::optional<Key> k = KeyOf(code);
  if (!k) return false;
  if (down && onGesture) onGesture();
  // Auto-repeat is not sent to the world, but the key is still kept from the browser below.
  if (!repeat) in_.Key(*world_, *k, down);
  return true;  // Space and the arrows do not scroll, Tab does not leave the canvas
}

void PageInput::Blurred(bool blurred) {
  // Read before the flag changes, since FocusMoved needs the old state to tell whether anything
  // moved.
  const bool was = focused();
  blurred_ = blurred;
  FocusMoved(was);
}

void PageInput::Hidden(bool hidden) {
  const bool was = focused();
  hidden_ = hidden;
  FocusMoved(was);
}

void PageInput::FocusMoved(bool wasFocused) {
  // Blur and hiding often come together: the first takes focus away, the second changes nothing
  // and stops here. Focus returns only when both flags are clear.
  if (focused() == wasFocused) return;
  if (!focused()) {
    // FrontendInput lets go of the keys and pointers they held.
    touches_.clear();
    ReleasePads();
  }
  in_.FocusChanged(*world_, focused());
}

void PageInput::ReleasePads() {
  // Only the record is cleared, so a button still down at the next poll is sent as a new press.
  padButtons_.assign(padButtons_.size(), false);
  for (std::size_t a = 0; a < padAxes_.size(); ++a)
    if (padAxes_[a] != 0.0f) {
      padAxes_[a] = 0.0f;
      // Axes go straight to the world's input and not through FrontendInput, so they have to be
      // set to zero here.
      world_->input().SetAxis(
          a < std::size(kStickAxes) ? kStickAxes[a] : kTriggerAxes[a - std::size(kStickAxes)].second, 0);
    }
}

void PageInput::Poll() {
  // The sample must be taken first, as the count and status calls below read from it.
  if (!world_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  // Both start out released, so a pad that was unplugged while held has its buttons and axes let
  // go by the comparisons below.
  std::vector<bool> buttons(padButtons_.size(), false);
  std::vector<float> axes(kAxisCount, 0.0f);
  bool first = true;
  for (int i = 0, n = emscripten_get_num_gamepads(); i < n; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    if (std::strcmp(pad.mapping, "standard") != 0) continue;  // other layouts put buttons anywhere
    // Buttons of all standard pads are merged: one stays down as long as any pad holds it.
    for (const auto& [index, key] : kPadButtons)
      if (index < pad.numButtons && pad.digitalButton[index]) buttons[static_cast<std::size_t>(key)] = true;
    // Axes from the first pad, as a window's would follow the last one moved.
    if (!first) continue;
    // Only a connected pad with the standard layout gets this far, so a skipped one does not use
    // up the place.
    first = false;
    for (std::size_t a = 0; a < std::size(kStickAxes); ++a)
      if (static_cast<int>(a) < pad.numAxes) axes[a] = std::clamp(static_cast<float>(pad.axis[a]), -1.0f, 1.0f);
    for (std::size_t t = 0; t < std::size(kTriggerAxes); ++t)
      if (kTriggerAxes[t].first < pad.numButtons)
        axes[std::size(kStickAxes) + t] =
            std::clamp(static_cast<float>(pad.analogButton[kTriggerAxes[t].first]), 0.0f, 1.0f);
  }
  // Only changes are sent, so a held button gives one press and, later, one release.
  for (std::size_t k = 0; k < buttons.size(); ++k)
    if (buttons[k] != padButtons_[k]) {
      padButtons_[k] = buttons[k];
      in_.Key(*world_, static_cast<Key>(k), buttons[k]);
    }
  for (std::size_t a = 0; a < axes.size(); ++a)
    if (axes[a] != padAxes_[a]) {
      padAxes_[a] = axes[a];
      world_->input().SetAxis(
          a < std::size(kStickAxes) ? kStickAxes[a] : kTriggerAxes[a - std::size(kStickAxes)].second, axes[a]);
    }
}

// Needs world_, which Open sets together with the g_input this is called through.
void PageInput::Report() const {
  for (const auto& object : world_->allObjects()) {
    if (!object->activeInHierarchy()) continue;
    auto* rt = object->GetComponent<engine::RectTransform>();
    auto* button = object->GetComponent<engine::Button>();
    auto* slider = object->GetComponent<engine::Slider>();
    if (!rt || !(button || slider)) continue;
    const engine::Rect r = rt->rect();
    std::ostringstream line;
    line << "widget " << object->name() << (slider ? " slider " : " button ");
    if (slider) line << slider->value() << " ";
    line << "rect " << r.min.x << " " << r.min.y << " " << r.max.x << " " << r.max.y;
    // Whether a press at its centre would reach it (its canvas on, nothing over it).
    const engine::Component* reached = engine::WidgetInput::WidgetAt(world_->allObjects(), r.center());
    if (reached && &reached->gameObject() == object.get()) line << " reachable";
    // Pointer 0 is the mouse, 1 to 10 are touches.
    for (int pointer = 0; pointer < 11; ++pointer)
      if (engine::Component* held = world_->widgets().Held(pointer); held && &held->gameObject() == object.get())
        line << " held " << pointer;
    ConsoleLine(line.str());
  }
  ConsoleLine("widgets end");
}

}  // namespace web

// For the page's tests: every shown button and slider with its canvas rect, its value, whether a press
// reaches it and the pointers holding it, a console line each, then "widgets end".
extern "C" EMSCRIPTEN_KEEPALIVE void six_aboard_report_widgets() {
  // Prints nothing, not even the end line, while no PageInput is open.
  if (web::g_input) web::g_input->Report();
}
