#include "SimMonkey.h"

#include <vector>

#include "progress/GameManager.h"

namespace {
constexpr double kStuckSeconds = 30;

// Widgets a player could press now: active, enabled, interactable, under an enabled canvas. Quitting is
// left out: it would only end the run.
std::vector<engine::Component*> Pressable(engine::World& w) {
  std::vector<engine::Component*> out;
  auto underCanvas = [](const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
      if (auto* c = p->GetComponent<engine::Canvas>()) return c->enabled();
    return false;
  };
  for (engine::Button* b : w.Active<engine::Button>())
    if (b->interactable && b->isActiveAndEnabled() && b->GetComponent<engine::RectTransform>() &&
        b->gameObject().name() != "Quit" && underCanvas(b->gameObject()))
      out.push_back(b);
  for (engine::Slider* s : w.Active<engine::Slider>())
    if (s->interactable && s->isActiveAndEnabled() && s->GetComponent<engine::RectTransform>() &&
        underCanvas(s->gameObject()))
      out.push_back(s);
  return out;
}

std::string Signature(engine::World& w) {
  auto manager = GameManager::Instance();
  return std::to_string(w.sceneIndex()) + " " + (manager ? ToString(manager->mainstate) : "none") + " " +
         std::to_string(w.objectCount());
}
}  // namespace

void SimMonkey::Act() {
  std::uniform_int_distribution<int> what(0, 9);
  const int roll = what(random_);
  if (roll < 7) {
    const auto widgets = Pressable(world_);
    if (widgets.empty()) return;
    engine::Component* c = widgets[std::uniform_int_distribution<std::size_t>(0, widgets.size() - 1)(random_)];
    if (auto* s = dynamic_cast<engine::Slider*>(c)) {
      std::uniform_real_distribution<float> v(s->minValue, s->maxValue);
      world_.input().DragSlider(*s, v(random_));
    } else {
      world_.input().Click(c->gameObject());
    }
  } else {
    static constexpr engine::Key kKeys[] = {engine::Key::Escape, engine::Key::W, engine::Key::S, engine::Key::Space,
                                            engine::Key::J,      engine::Key::H, engine::Key::P, engine::Key::Digit2};
    const engine::Key k = kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(random_)];
    world_.input().PressKey(k);
    world_.input().ReleaseKey(k);
  }
}

std::string SimMonkey::Run(std::int64_t frames) {
  world_.LoadSceneNow(0);
  std::string last = Signature(world_);
  double since = world_.time().time;
  std::uniform_int_distribution<int> wait(5, 90);  // frames between touches
  int next = wait(random_);
  for (std::int64_t f = 0; f < frames; ++f) {
    if (--next <= 0) {
      Act();
      next = wait(random_);
    }
    session_.Frame();
    if (world_.quitRequested()) return "the game quit";
    const std::string now = Signature(world_);
    if (now != last || !Pressable(world_).empty()) {
      last = now;
      since = world_.time().time;
    } else if (world_.time().time - since > kStuckSeconds) {
      return "stuck for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s at scene/state/objects " + now;
    }
  }
  return {};
}
