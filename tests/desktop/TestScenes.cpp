#include "desktop/TestScenes.h"

#include "progress/Controls.h"

namespace desktop_test {

namespace {
class Nav : public engine::Component {
 public:
  void ToGarage() { engine::SceneManager::LoadScene("Garage"); }
  std::span<const engine::Operation> Operations() const override {
    static constexpr engine::Operation ops[] = {engine::Op<&Nav::ToGarage>("ToGarage")};
    return ops;
  }
};

engine::GameObject& Panel(engine::World& w, engine::GameObject& canvas, glm::vec4 color) {
  auto& panel = w.CreateObject("Panel", &canvas);
  panel.AddComponent<engine::RectTransform>().stretch = true;
  panel.AddComponent<engine::Image>().color = color;
  return panel;
}

engine::GameObject& Label(engine::World& w, engine::GameObject& parent, std::string text, int size, glm::vec2 pos,
                          glm::vec2 box) {
  auto& o = w.CreateObject("Label", &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.position = pos;
  rt.size = box;
  auto& t = o.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = size;
  return o;
}

void BuildMenu(engine::World& w) {
  auto& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& nav = canvas.AddComponent<Nav>();
  Panel(w, canvas, kMenuPanel);
  Label(w, canvas, "SIX ABOARD", 72, {0, 150}, {900, 120});
  auto& play = w.CreateObject("PlayButton", &canvas);
  auto& rt = play.AddComponent<engine::RectTransform>();
  rt.position = kPlayButtonCentre - glm::vec2(640, 360);
  rt.size = {320, 90};
  play.AddComponent<engine::Image>().color = kPlayButton;
  play.AddComponent<engine::Button>().onClick.push_back(engine::Binding::To(nav, "ToGarage"));
  auto& label = Label(w, play, "PLAY", 40, {0, 0}, {0, 0});
  label.GetComponent<engine::RectTransform>()->stretch = true;
  auto& off = w.CreateObject("Locked", &canvas);
  auto& ort = off.AddComponent<engine::RectTransform>();
  ort.position = {0, -230};
  ort.size = {320, 70};
  off.AddComponent<engine::Image>().color = kPlayButton;
  off.AddComponent<engine::Button>().interactable = false;
  Label(w, off, "LOCKED", 30, {0, 0}, {320, 70});
}

void BuildGarage(engine::World& w) {
  auto& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  Panel(w, canvas, kGaragePanel);
  Label(w, canvas, "GARAGE", 64, {0, 200}, {900, 100});
}
}  // namespace

std::vector<engine::SceneEntry> MenuAndGarage() { return {{"Menu", BuildMenu}, {"Garage", BuildGarage}}; }

void ThrottleKeys::Update() {
  if (!slider) return;
  if (Controls::Current().Pressed(Action::ThrottleUp)) slider->SetValue(slider->value() + 1);
  if (Controls::Current().Pressed(Action::ThrottleDown)) slider->SetValue(slider->value() - 1);
}

}  // namespace desktop_test
