/*
 * Decides who gets each event and remembers what is down. PointerDown fixes a press's owner in its
 * Held entry, and PointerMove and PointerUp go by that entry, so a press stays with its owner even
 * if a panel opens or closes meanwhile. held_ lists the keys passed on to the world, so that
 * FocusChanged can release them. overlay and advertView are only read here, so they must be up to
 * date before events come in.
 */
#include "render/FrontendInput.h"

#include <algorithm>
#include <utility>

#include "platform/engine/World.h"

namespace render {

using engine::Key;

// The result points into pointers_ and holds only until an entry is added or erased.
FrontendInput::Held* FrontendInput::Find(int pointer) {
  for (Held& p : pointers_)
    if (p.id == pointer) return &p;
  return nullptr;
}

bool FrontendInput::Down(int pointer) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [&](const Held& p) { return p.id == pointer; });
}

// The parameter says engine::Key because Key alone names this method inside the class; before ::
// functions are ignored, so Key::Escape still finds the type.
void FrontendInput::Key(engine::World& world, engine::Key k, bool down) {
  if (overlay.shareOpen && k == Key::Escape) {
    if (down && onCloseShare) onCloseShare();
    return;
  }
  // An advert's card takes every key down while it is up, as a phone's full-screen advert does; back or
  // confirm close it once it may be closed.
  if (advertView.card && down) {
    if (k == Key::Escape || k == Key::Enter || k == Key::PadEast || k == Key::PadSouth) AdvertView::CloseTopCard();
    return;
  }
  // Releases get here even while a card is up, so a key pressed before it opened does not stay
  // down in the world.
  if (!down) {
    held_.erase(k);
    world.input().ReleaseKey(k);
    return;
  }
  held_.insert(k);
  world.input().PressKey(k);
  if (k == Key::Tab || k == Key::PadRightShoulder || k == Key::PadLeftShoulder) {
    focus_.Move(world, k == Key::PadLeftShoulder ? -1 : 1);
    return;
  }
  // A click on the focused button, as a tap at its centre would make.
  if (std::find(confirmKeys.begin(), confirmKeys.end(), k) == confirmKeys.end()) return;
  if (engine::Button* b = focus_.current()) world.input().Click(b->gameObject());
}

void FrontendInput::PointerDown(engine::World& world, int pointer, glm::vec2 at) {
  if (pointer == 0) hover_ = at;
  // The panel and the card lie over the game and take the press whole.
  const Over over = overlay.shareOpen ? Over::Overlay : advertView.card ? Over::Advert : Over::Game;
  // A second press of a pointer already down restarts its entry in place, keeping its rank in
  // Look.
  if (Held* p = Find(pointer))
    *p = {pointer, at, at, over};
  else
    pointers_.push_back({pointer, at, at, over});
  if (over == Over::Game) world.input().PointerDown(at, pointer);
}

void FrontendInput::PointerMove(engine::World& world, int pointer, glm::vec2 at) {
  if (pointer == 0) hover_ = at;
  Held* p = Find(pointer);
  if (!p) return;
  p->at = at;
  if (p->over == Over::Game) world.input().PointerMove(at, pointer);
}

void FrontendInput::OverlayClick(const Held& p) const {
  // Press and release must both be in the same button: pressed at (400, 250) in the copy button
  // and let go at (700, 250) in the close button, neither is called.
  for (const auto& [r, call] :
       {std::pair{HostOverlay::kCopyButton, &onCopyShareLink}, std::pair{HostOverlay::kCloseButton, &onCloseShare}})
    if (r.Contains(p.pressedAt) && r.Contains(p.at) && *call) (*call)();
}

void FrontendInput::PointerUp(engine::World& world, int pointer, glm::vec2 at) {
  if (pointer == 0) hover_ = at;
  Held* found = Find(pointer);
  if (!found) return;
  // Copied first, since erasing the entry leaves found pointing at something else.
  Held p = *found;
  p.at = at;
  pointers_.erase(pointers_.begin() + (found - pointers_.data()));
  switch (p.over) {
    case Over::Overlay:
      OverlayClick(p);
      break;
    case Over::Advert:
      if (AdvertView::kCloseButton.Contains(p.pressedAt) && AdvertView::kCloseButton.Contains(p.at))
        AdvertView::CloseTopCard();
      break;
    case Over::Game:
      world.input().PointerUp(at, pointer);
      break;
  }
}

void FrontendInput::FocusChanged(engine::World& world, bool focused) {
  if (!focused) {
    // Only the game's presses are released to the world; those on the panel or card are dropped
    // without a click.
    for (const Held& p : pointers_)
      if (p.over == Over::Game) world.input().PointerUp(p.at, p.id);
    pointers_.clear();
    for (engine::Key k : held_) world.input().ReleaseKey(k);
    held_.clear();
  }
  world.application().FocusChanged(focused);
}

WidgetLook FrontendInput::Look() const {
  WidgetLook look;
  look.focused = focus_.current();
  if (pointers_.empty()) {
    look.pressedAt = look.at = hover_;
    return look;
  }
  look.held = true;
  look.pressedAt = pointers_.front().pressedAt;
  look.at = pointers_.front().at;
  return look;
}

}  // namespace render
