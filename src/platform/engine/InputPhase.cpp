// The input phase: keys, and pointer events hit-tested against the UI.
#include <algorithm>
#include <cmath>

#include "platform/engine/UI.h"
#include "platform/engine/WorldInternals.h"

namespace engine {

// ---------------------------------------------------------------- widgets

Binding Binding::To(Component& target, std::string_view operation) {
  // An unknown name, or an operation without a plain call form, is logged and gives a default
  // Binding, so a misspelt name shows up in the log when the binding is made and not when it
  // fires.
  const Operation* op = target.FindOperation(operation);
  if (!op || !op->call) {
    target.world().Log("Binding: " + target.TypeName() + " has no operation \"" + std::string(operation) + "\"");
    return {};
  }
  return {Ref<Component>(target), op, 0};
}

Binding Binding::To(Component& target, std::string_view operation, int arg) {
  const Operation* op = target.FindOperation(operation);
  if (!op || !op->callInt) {
    target.world().Log("Binding: " + target.TypeName() + " has no operation \"" + std::string(operation) +
                       "\" taking an integer");
    return {};
  }
  return {Ref<Component>(target), op, arg};
}

void Binding::Fire() const {
  Component* c = target.get();
  // A binding with a null target or no operation does nothing, so lists may keep such entries.
  if (!c || !op) return;
  if (op->callInt)
    op->callInt(*c, arg);
  else
    op->call(*c);
}

void FireAll(const std::vector<Binding>& bindings) {
  // Copy: a binding may rebuild the list it came from.
  const std::vector<Binding> copy = bindings;
  for (const Binding& b : copy) b.Fire();
}

void Slider::SetValue(float v) {
  // NaN is dropped here because std::clamp would let it through: its comparisons with both limits
  // are false.
  if (std::isnan(v)) return;
  // The upper limit is raised to at least minValue, since std::clamp is undefined when its low
  // bound exceeds its high one.
  v = std::clamp(v, minValue, std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
}

float Slider::normalizedValue() const {
  // An empty or reversed range reads as 0, which also avoids dividing by zero.
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

// Worked out afresh on each call. The nearest ancestor with a RectTransform counts as the parent,
// and its own rect() looks further up, so the loop stops at the first one. With a parent spanning
// 0 to 100, anchor 0.5, position 10, size 20 and pivot 0.5, this rect starts at 50 + 10 - 10 = 50
// and ends at 70.
Rect RectTransform::rect() const {
  Rect parentRect{{0, 0}, kReferenceCanvas};
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* prt = p->GetComponent<RectTransform>()) {
      parentRect = prt->rect();
      break;
    }
  if (stretch) return parentRect;
  const glm::vec2 anchorPoint = parentRect.min + anchor * parentRect.size();
  const glm::vec2 lo = anchorPoint + position - pivot * size;
  return {lo, lo + size};
}

// ---------------------------------------------------------------- input state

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

// Both events are only queued here. ProcessInput hit-tests them later, so a raycast target drawn
// over the centre takes the press instead.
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
  // With a range of 0 to 10, a value of 2.5 gives t = 0.25; on a track from x = 100 to x = 300 the
  // drag then ends at 150.
  const float t = slider.maxValue > slider.minValue ? (value - slider.minValue) / (slider.maxValue - slider.minValue) : 0;
  glm::vec2 p = r.center();
  if (slider.direction == Slider::Direction::LeftToRight)
    p.x = r.min.x + std::clamp(t, 0.0f, 1.0f) * r.size().x;
  else
    p.y = r.min.y + std::clamp(t, 0.0f, 1.0f) * r.size().y;
  // The press takes hold of the slider and sets it to the middle. The move is what sets the wanted
  // value, because a release only ends the drag.
  PointerDown(r.center());
  PointerMove(p);
  PointerUp(p);
}

bool Input::GetKeyDown(Key k) { return World::Current().input().GetKeyDown(k); }
bool Input::GetKey(Key k) { return World::Current().input().GetKey(k); }
float Input::GetAxis(const std::string& name) { return World::Current().input().GetAxis(name); }

// ---------------------------------------------------------------- hit-testing

namespace {

struct Hit {
  GameObject* object = nullptr;
  int sortOrder = 0;
};

bool IsRaycastTarget(const GameObject& o) {
  if (auto* img = o.GetComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
  if (auto* txt = o.GetComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) return true;
  return false;
}

// Depth-first in draw order; later hits are drawn over earlier ones. Graphics count only under a canvas,
// which may sit anywhere in a scene's tree; the nearest one gives the sort order.
void HitTest(GameObject& o, glm::vec2 p, const Canvas* canvas, Hit& best) {
  if (!o.activeInHierarchy() || o.destroying()) return;
  if (auto* own = o.GetComponent<Canvas>()) {
    // A disabled canvas hides its whole subtree from the pointer, nested canvases included.
    if (!own->enabled()) return;
    canvas = own;
  }
  if (canvas && IsRaycastTarget(o)) {
    auto* rt = o.GetComponent<RectTransform>();
    // The >= lets the later object win at equal sort order. After a hit at order 5, an object
    // under a canvas of order 0 is passed over.
    if (rt && rt->rect().Contains(p) && (!best.object || canvas->sortOrder >= best.sortOrder))
      best = {&o, canvas->sortOrder};
  }
  // Children are tested even when p lies outside this object's rect, since they may extend beyond
  // it.
  for (Transform* child : o.transform().children()) HitTest(child->gameObject(), p, canvas, best);
}

void SetSliderFrom(Slider& s, glm::vec2 p) {
  auto* rt = s.GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->rect();
  const bool horizontal = s.direction == Slider::Direction::LeftToRight;
  const float extent = horizontal ? r.size().x : r.size().y;
  // A track without length would mean dividing by zero, so the value stays as it was.
  if (extent <= 0) return;
  s.SetNormalizedValue(((horizontal ? p.x : p.y) - (horizontal ? r.min.x : r.min.y)) / extent);
}

}  // namespace

void World::ProcessInput() {
  if (input_.queued_.empty()) return;
  std::vector<InputState::Event> events;
  // Swapping the queue out leaves events queued by the bindings fired below for the next call, and
  // keeps the vector being walked from growing.
  events.swap(input_.queued_);
  for (const auto& e : events) {
    switch (e.type) {
      case InputState::Event::KeyDown:
        // A press and release in one batch leave the key in down_ but not in held_, so GetKeyDown
        // still reports a quick tap while GetKey is false.
        input_.down_.insert(e.key);
        input_.held_.insert(e.key);
        break;
      case InputState::Event::KeyUp:
        input_.held_.erase(e.key);
        break;
      case InputState::Event::PointerDown: {
        Hit best;
        for (const auto& o : objects_)
          if (!o->parent()) HitTest(*o, e.pos, nullptr, best);
        pointer_ = PointerEvent{e.pos, {0, 0}, best.object};
        // Cleared before the search, so after a press on empty space no earlier widget or drag
        // handler goes on receiving moves.
        pressedWidget_ = nullptr;
        dragHandler_ = nullptr;
        if (!best.object) break;
        // The nearest button or slider on the hit object or above it takes the press.
        for (GameObject* o = best.object; o; o = o->parent()) {
          if (auto* b = o->GetComponent<Button>()) {
            if (b->interactable && b->isActiveAndEnabled()) {
              pressedWidget_ = Ref<Component>(b);
              FireAll(b->onPress);
            }
            // A button that cannot be pressed still ends the search, so the press does not pass to
            // a widget above it.
            break;
          }
          if (auto* s = o->GetComponent<Slider>()) {
            if (s->interactable && s->isActiveAndEnabled()) {
              pressedWidget_ = Ref<Component>(s);
              SetSliderFrom(*s, e.pos);
            }
            break;
          }
        }
        // A separate search from the one for the pressed widget: a slider can hold the press while
        // a component higher up receives OnDrag.
        for (GameObject* o = best.object; o && !dragHandler_; o = o->parent())
          for (const auto& c : o->components())
            if ((c->callbacks() & kCbDrag) && c->isActiveAndEnabled()) {
              dragHandler_ = Ref<Component>(c.get());
              break;
            }
        break;
      }
      case InputState::Event::PointerMove: {
        pointer_.delta = e.pos - pointer_.position;
        pointer_.position = e.pos;
        // There is no test against the slider's rect: a held slider follows the pointer outside
        // its track, and SetNormalizedValue clamps the result.
        if (auto* s = dynamic_cast<Slider*>(pressedWidget_.get()); s && s->isActiveAndEnabled()) SetSliderFrom(*s, e.pos);
        if (Component* h = dragHandler_.get(); h && h->isActiveAndEnabled()) h->OnDrag(pointer_);
        break;
      }
      case InputState::Event::PointerUp: {
        pointer_.delta = e.pos - pointer_.position;
        pointer_.position = e.pos;
        Component* pressed = pressedWidget_.get();
        // The press is forgotten before the bindings below run, so they see no press in progress.
        pressedWidget_ = nullptr;
        dragHandler_ = nullptr;
        if (auto* b = dynamic_cast<Button*>(pressed)) {
          FireAll(b->onRelease);
          auto* rt = b->GetComponent<RectTransform>();
          // onRelease has fired wherever the pointer let go; a click also needs the release inside
          // the rect. The button's state is read after the onRelease bindings, which may have
          // switched it off.
          if (b->interactable && b->isActiveAndEnabled() && rt && rt->rect().Contains(e.pos)) FireAll(b->onClick);
        } else if (auto* s = dynamic_cast<Slider*>(pressed)) {
          FireAll(s->onDragEnd);
        }
        break;
      }
    }
  }
}

}  // namespace engine
