/*
 * Moves the keyboard focus by rebuilding the list of pressable buttons on each call, canvas by
 * canvas and parents before children, and stepping through it. Only the focused button is kept
 * between calls, and current() tests it again each time, so hiding or disabling it is enough to
 * drop the focus.
 */
#include "render/ButtonFocus.h"

#include <algorithm>
#include <vector>

#include "platform/engine/World.h"

namespace render {

namespace {
bool Pressable(const engine::Button& b) {
  return b.interactable && b.isActiveAndEnabled() && b.GetComponent<engine::RectTransform>();
}

void Collect(engine::GameObject& o, const engine::GameObject& root, std::vector<engine::Button*>& out) {
  // Move collects a nested canvas on its own turn; following it here would list its buttons twice.
  if (!o.activeInHierarchy() || (&o != &root && o.GetComponent<engine::Canvas>())) return;
  if (auto* b = o.GetComponent<engine::Button>(); b && Pressable(*b)) out.push_back(b);
  for (engine::Transform* child : o.transform().children()) Collect(child->gameObject(), root, out);
}
}  // namespace

void ButtonFocus::Move(engine::World& world, int step) {
  std::vector<engine::Canvas*> canvases;
  for (engine::Canvas* c : world.Active<engine::Canvas>())
    if (c->enabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<engine::Button*> buttons;
  for (engine::Canvas* c : canvases) Collect(c->gameObject(), c->gameObject(), buttons);
  if (buttons.empty()) {
    focused_ = nullptr;
    return;
  }
  const auto n = static_cast<long>(buttons.size());
  // `at` equals n when no listed button has the focus. Adding n before the last remainder keeps a
  // step back in range: with 4 buttons, back from 0 gives (-1 + 4) % 4 = 3.
  const long at = std::find(buttons.begin(), buttons.end(), current()) - buttons.begin();
  // From no focus, on goes to the first button and back to the last.
  const long next = at == n ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  focused_ = buttons[static_cast<std::size_t>(next)];
}

engine::Button* ButtonFocus::current() const {
  engine::Button* b = focused_.get();
  return b && Pressable(*b) ? b : nullptr;
}

}  // namespace render
