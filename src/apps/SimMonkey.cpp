#include "SimMonkey.h"

#include <vector>

#include "content/GameplayScene.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"

namespace {
constexpr double kStuckSeconds = 30;

// Widgets that are on and could take a press: active, enabled, interactable. Quitting is left out: it would
// only end the run.
std::vector<engine::Component*> Candidates(engine::World& w) {
  std::vector<engine::Component*> out;
  for (engine::Button* b : w.Active<engine::Button>())
    if (b->interactable && b->isActiveAndEnabled() && b->gameObject().name() != "Quit") out.push_back(b);
  for (engine::Slider* s : w.Active<engine::Slider>())
    if (s->interactable && s->isActiveAndEnabled()) out.push_back(s);
  return out;
}

// Whether a press at the widget's centre reaches it: not covered by a panel, under an enabled canvas.
bool Reachable(engine::World& w, engine::Component& widget) {
  auto* rt = widget.GetComponent<engine::RectTransform>();
  return rt && engine::WidgetInput::WidgetAt(w.allObjects(), rt->rect().center()) == &widget;
}

bool AnythingPressable(engine::World& w) {
  for (engine::Component* c : Candidates(w))
    if (Reachable(w, *c)) return true;
  return false;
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
    // Widgets pressed less often on this screen are likelier, so the run goes on to screens it has not seen
    // instead of circling the menu's many buttons. A hit test is dear: only the drawn one is tested, and a
    // covered one is dropped and another drawn.
    auto manager = GameManager::Instance();
    const std::string screen = std::to_string(world_.sceneIndex()) + (manager ? ToString(manager->mainstate) : "") + " ";
    std::vector<engine::Component*> widgets = Candidates(world_);
    std::vector<double> weights;
    weights.reserve(widgets.size());
    for (engine::Component* w : widgets) {
      const double n = 1.0 + presses_[screen + std::string(w->gameObject().name())];
      weights.push_back(1.0 / (n * n));
    }
    engine::Component* c = nullptr;
    while (!c && !widgets.empty()) {
      const std::size_t i = std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random_);
      if (Reachable(world_, *widgets[i])) {
        c = widgets[i];
      } else {
        widgets.erase(widgets.begin() + static_cast<std::ptrdiff_t>(i));
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (!c) return;
    ++presses_[screen + std::string(c->gameObject().name())];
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

std::string SimMonkey::Visited() const {
  std::string out;
  for (const auto& [state, frames] : visited_) out += (out.empty() ? "" : ", ") + state + " " + std::to_string(frames);
  out += "; levels started:";
  for (const auto& [level, times] : levels_) out += " " + std::to_string(level) + "×" + std::to_string(times);
  return out;
}

std::string SimMonkey::Run(std::int64_t frames) {
  world_.LoadSceneNow(0);
  std::string last = Signature(world_);
  double since = world_.time().time;
  std::uniform_int_distribution<int> wait(5, 90);  // frames between touches
  int next = wait(random_);
  for (framesRun_ = 0; framesRun_ < frames; ++framesRun_) {
    if (--next <= 0) {
      Act();
      next = wait(random_);
    }
    session_.Frame();
    if (world_.quitRequested()) return "the game quit";
    if (auto manager = GameManager::Instance()) {
      const bool driving = manager->mainstate == MainStates::GAME;
      if (driving && !wasDriving_)
        ++levels_[shared.Choice.level];
      wasDriving_ = driving;
      ++visited_[ToString(manager->mainstate)];
    }
    const std::string now = Signature(world_);
    // Looking for something to press costs a hit test per widget: only when the screen has stood still.
    if (now != last) {
      last = now;
      since = world_.time().time;
    } else if (world_.time().time - since > kStuckSeconds) {
      if (!AnythingPressable(world_))
        return "stuck for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s at scene/state/objects " + now;
      since = world_.time().time;
    }
  }
  return {};
}
