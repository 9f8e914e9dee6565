#include "platform/engine/UI.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

// ---------------------------------------------------------------- widgets

Binding Binding::To(Component& target, std::string_view operation) {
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
  if (std::isnan(v)) return;
  v = std::clamp(v, minValue, std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
}

float Slider::normalizedValue() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

Rect RectTransform::rect() const {
  Rect parentRect{{0, 0}, kReferenceCanvas};
  const RectTransform* parent = nullptr;
  for (GameObject* p = gameObject().parent(); p && !parent; p = p->parent())
    if ((parent = p->GetComponent<RectTransform>())) parentRect = parent->rect();
  if (stretch) return parentRect;
  const glm::vec2 anchorPoint = parentRect.min + anchor * parentRect.size();
  glm::vec2 lo = anchorPoint + position - pivot * size;
  // A parent turned about the screen's axis (the spin wheel) carries its children round its pivot; the
  // rects themselves stay upright, so labels on it stay readable.
  if (parent) {
    const float turn = glm::roll(parent->transform().rotation());
    if (turn != 0.0f) {
      const glm::vec2 pivotPoint = parentRect.min + parent->pivot * parentRect.size();
      const glm::vec2 d = lo + size * 0.5f - pivotPoint;
      const float c = std::cos(turn), s = std::sin(turn);
      lo = pivotPoint + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y) - size * 0.5f;
    }
  }
  return {lo, lo + size};
}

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
    if (!own->enabled()) return;
    canvas = own;
  }
  if (canvas && IsRaycastTarget(o)) {
    auto* rt = o.GetComponent<RectTransform>();
    if (rt && rt->rect().Contains(p) && (!best.object || canvas->sortOrder >= best.sortOrder))
      best = {&o, canvas->sortOrder};
  }
  for (Transform* child : o.transform().children()) HitTest(child->gameObject(), p, canvas, best);
}

void SetSliderFrom(Slider& s, glm::vec2 p) {
  auto* rt = s.GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->rect();
  const bool horizontal = s.direction == Slider::Direction::LeftToRight;
  const float extent = horizontal ? r.size().x : r.size().y;
  if (extent <= 0) return;
  s.SetNormalizedValue(((horizontal ? p.x : p.y) - (horizontal ? r.min.x : r.min.y)) / extent);
}

}  // namespace

GameObject* WidgetInput::TargetAt(const std::vector<std::unique_ptr<GameObject>>& objects, glm::vec2 canvasPos) {
  // Only trees that hold a canvas can be hit, and a scene's few canvases are listed: the rest of the world
  // (track, trains, scenery) is not walked.
  std::vector<const GameObject*> canvasRoots;
  const bool listed = World::TryCurrent() != nullptr;
  if (listed)
    for (const Canvas* c : Active<Canvas>()) {
      const GameObject* root = &c->gameObject();
      while (root->parent()) root = root->parent();
      if (std::find(canvasRoots.begin(), canvasRoots.end(), root) == canvasRoots.end()) canvasRoots.push_back(root);
    }
  Hit best;
  for (const auto& o : objects)
    if (!o->parent() && (!listed || std::find(canvasRoots.begin(), canvasRoots.end(), o.get()) != canvasRoots.end()))
      HitTest(*o, canvasPos, nullptr, best);
  return best.object;
}

Component* WidgetInput::WidgetAt(const std::vector<std::unique_ptr<GameObject>>& objects, glm::vec2 canvasPos) {
  for (GameObject* o = TargetAt(objects, canvasPos); o; o = o->parent()) {
    if (auto* b = o->GetComponent<Button>()) return b;
    if (auto* s = o->GetComponent<Slider>()) return s;
  }
  return nullptr;
}

namespace {
bool UnderDisabledCanvas(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* canvas = p->GetComponent<Canvas>(); canvas && !canvas->enabled()) return true;
  return false;
}

// Shown (active, not going, under no disabled canvas), enabled and interactable.
bool Pressable(const Component& widget) {
  auto* b = dynamic_cast<const Button*>(&widget);
  auto* s = b ? nullptr : dynamic_cast<const Slider*>(&widget);
  if (!(b ? b->interactable : s && s->interactable)) return false;
  return widget.isActiveAndEnabled() && !widget.gameObject().destroying() && !UnderDisabledCanvas(widget.gameObject());
}
}  // namespace

bool WidgetInput::TookPress(const Component& widget) const {
  return std::find(pressedThisFrame_.begin(), pressedThisFrame_.end(), &widget) != pressedThisFrame_.end();
}

bool WidgetInput::TakePress(Component& widget) {
  if (!Pressable(widget) || TookPress(widget)) return false;
  pressedThisFrame_.push_back(&widget);
  return true;
}

WidgetInput::Pointer* WidgetInput::Find(int pointer) {
  for (Pointer& p : pointers_)
    if (p.id == pointer) return &p;
  return nullptr;
}

Component* WidgetInput::Held(int pointer) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointer) return p.pressedWidget.get();
  return nullptr;
}

bool WidgetInput::HeldByAnother(const Component& widget, int pointer) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.id != pointer && p.pressedWidget.get() == &widget; });
}

void WidgetInput::Handle(const InputEvent& e, const std::vector<std::unique_ptr<GameObject>>& objects) {
  switch (e.type) {
    case InputEvent::PointerDown: {
      GameObject* const hit = TargetAt(objects, e.pos);
      // A second press without a release starts over: the first one's release went elsewhere.
      Pointer* p = Find(e.pointer);
      if (!p) p = &pointers_.emplace_back();
      *p = Pointer{e.pointer, nullptr, nullptr, PointerEvent{e.pos, {0, 0}, hit}};
      if (!hit) break;
      // The nearest button or slider on the hit object or above it takes the press, if it still may.
      for (GameObject* o = hit; o; o = o->parent()) {
        auto* b = o->GetComponent<Button>();
        Component* widget = b ? static_cast<Component*>(b) : o->GetComponent<Slider>();
        if (!widget) continue;
        if (!HeldByAnother(*widget, e.pointer) && TakePress(*widget)) {
          p->pressedWidget = Ref<Component>(widget);
          if (b)
            FireAll(b->onPress);
          else
            SetSliderFrom(*static_cast<Slider*>(widget), e.pos);
        }
        break;
      }
      // The bindings may have added pointers: find this one again.
      p = Find(e.pointer);
      for (GameObject* o = hit; p && o && !p->dragHandler; o = o->parent())
        for (const auto& c : o->components())
          if ((c->callbacks() & kCbDrag) && c->isActiveAndEnabled()) {
            p->dragHandler = Ref<Component>(c.get());
            break;
          }
      break;
    }
    case InputEvent::PointerMove: {
      Pointer* p = Find(e.pointer);
      if (!p) break;
      p->event.delta = e.pos - p->event.position;
      p->event.position = e.pos;
      if (auto* s = dynamic_cast<Slider*>(p->pressedWidget.get()); s && s->isActiveAndEnabled())
        SetSliderFrom(*s, e.pos);
      // A drag handler gets its own copy: it may not keep a pointer into the list.
      PointerEvent event = p->event;
      if (Component* h = p->dragHandler.get(); h && h->isActiveAndEnabled()) h->OnDrag(event);
      break;
    }
    case InputEvent::PointerUp: {
      Pointer* p = Find(e.pointer);
      if (!p) break;
      Component* pressed = p->pressedWidget.get();
      pointers_.erase(pointers_.begin() + (p - pointers_.data()));
      if (auto* b = dynamic_cast<Button*>(pressed)) {
        FireAll(b->onRelease);
        auto* rt = b->GetComponent<RectTransform>();
        // A press held over from an earlier frame counts as this frame's once it clicks.
        if (rt && rt->rect().Contains(e.pos) && Pressable(*b) && (TookPress(*b) || TakePress(*b)))
          FireAll(b->onClick);
      } else if (auto* s = dynamic_cast<Slider*>(pressed)) {
        FireAll(s->onDragEnd);
      }
      break;
    }
    default:
      break;
  }
}

bool TakePress(Component& widget) { return World::Current().widgets_.TakePress(widget); }

}  // namespace engine
