// UI state: canvases and widgets on a 1280 x 720 reference canvas (origin bottom-left, y up).
//
// The engine does the hit-testing so the window and the headless runner share it: a pointer press goes to
// the topmost raycast-target graphic under an enabled canvas, then to the nearest Button or Slider on that
// object or its parents. A hidden or non-interactable widget takes no presses; a widget drawn later (later
// in hierarchy order, or on a canvas with a higher sort order) is drawn over earlier ones and takes their
// presses.
//
// Each pointer (the mouse, every finger) presses, drags and releases on its own: one may hold the brake
// while another drags the throttle, and a widget that one pointer holds takes no press from another.
//
// One press a widget a frame: a button or slider that has taken a press or a click in this frame takes no
// further press until the next frame, whatever delivers it (pointer events, keys through TakePress), and
// one that a press hides, disables or makes non-interactable takes nothing more at once. Presses queued in
// one frame therefore act once on what the frame's later upkeep would have changed.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"

namespace engine {

inline constexpr glm::vec2 kReferenceCanvas{1280.0f, 720.0f};

// A call of a named operation on a component, resolved when bound. An unknown name is logged at bind
// time and the binding stays inert.
struct Binding {
  Ref<Component> target;
  const Operation* op = nullptr;
  int arg = 0;

  static Binding To(Component& target, std::string_view operation);
  static Binding To(Component& target, std::string_view operation, int arg);
  void Fire() const;
};
void FireAll(const std::vector<Binding>& bindings);

class Canvas : public Component {
 public:
  int sortOrder = 0;
};

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};   // point of the parent rect, 0..1 on each axis
  glm::vec2 pivot{0.5f, 0.5f};    // point of this rect placed at anchor + position
  glm::vec2 position{0.0f};       // offset from the anchor, reference pixels
  glm::vec2 size{160.0f, 40.0f};  // reference pixels; a negative or zero size is an empty rect
  bool stretch = false;           // fill the parent rect instead (anchor, pivot and size ignored)

  // Rect in canvas space, through the parent RectTransforms up to the reference canvas.
  Rect rect() const;
};

// The skin's looks are fields the frontend reads; the engine draws nothing itself.
class Image : public Component {
 public:
  glm::vec4 color{1.0f};
  std::string sprite;        // "wheel", "circle" or "disc"; empty for a plain rect
  float cornerRadius = 0.0f;  // reference pixels, clamped to half the shorter side
  float shadow = 0.0f;        // drop of the shadow under the image, reference pixels; 0 for none
  // A symbol drawn in `color` in the largest square that fits the rect, instead of the fill:
  // "pause", "camera", "horn", "brake", "sound", "music", "lock", "pointer", "coin", "gem", "check",
  // "cross", "play", "left", "right", "throttle", "lever", "signal", "passenger". Unknown names draw nothing.
  std::string icon;
  bool raycastTarget = true;
};

class Text : public Component {
 public:
  enum class Align { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };
  std::string text;
  int fontSize = 24;
  glm::vec4 color{1.0f};
  Align align = Align::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  // How a text too big for its rect is made to fit: broken into lines at blanks, then set smaller, down to
  // `minFontSize`. Explicit newlines always break.
  bool wrap = true;
  bool shrink = true;
  int minFontSize = 12;
  bool raycastTarget = false;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;    // press and release over the button
  std::vector<Binding> onPress;    // pointer down
  std::vector<Binding> onRelease;  // pointer up, wherever it is
};

class Slider : public Component {
 public:
  enum class Direction { LeftToRight, BottomToTop };

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Direction direction = Direction::LeftToRight;
  std::vector<Binding> onDragEnd;

  float value() const { return value_; }
  // Clamped to [minValue, maxValue], rounded when wholeNumbers; NaN is ignored.
  void SetValue(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

 private:
  float value_ = 0.0f;
};

struct PointerEvent {
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  GameObject* hit = nullptr;  // the object under the pointer at the press
};

// The pointer's side of the input phase: hit-tests presses against the canvases of `objects` and drives
// buttons, sliders and drag handlers through press, drag and release.
class WidgetInput {
 public:
  // Every widget may take a press again; at the end of each frame, before any widget can be removed.
  void EndFrame() { pressedThisFrame_.clear(); }
  void Handle(const InputEvent& e, const std::vector<std::unique_ptr<GameObject>>& objects);
  // True, and noted, when `widget` (a Button or Slider) is shown, interactable and has taken no press this
  // frame: the door through which keys press widgets too.
  bool TakePress(Component& widget);

  // The topmost graphic a press at `canvasPos` hits, and the button or slider that would take that press
  // (the nearest one on it or above it); null where nothing would.
  static GameObject* TargetAt(const std::vector<std::unique_ptr<GameObject>>& objects, glm::vec2 canvasPos);
  static Component* WidgetAt(const std::vector<std::unique_ptr<GameObject>>& objects, glm::vec2 canvasPos);

  // The button or slider pointer `pointer` holds pressed, if any.
  Component* Held(int pointer) const;

 private:
  // What one pointer holds between its press and its release.
  struct Pointer {
    int id = 0;
    Ref<Component> pressedWidget;
    Ref<Component> dragHandler;
    PointerEvent event;
  };
  bool TookPress(const Component& widget) const;
  bool HeldByAnother(const Component& widget, int pointer) const;
  Pointer* Find(int pointer);

  std::vector<Pointer> pointers_;  // those down, in the order they went down
  std::vector<const Component*> pressedThisFrame_;
};

// The current world's WidgetInput::TakePress: a key that does what a press on `widget` does asks first.
bool TakePress(Component& widget);

}  // namespace engine
