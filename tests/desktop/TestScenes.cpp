/*
 * Builds small scenes in code for the window tests: a menu whose button leads to a garage, and a
 * yard at night. A click on PLAY runs the operation bound by name on Nav, which asks the scene
 * manager for "Garage"; MenuAndGarage gives that name its builder, so the strings must agree. The
 * night yard stands apart and fills the world it is handed. ThrottleKeys lets a scene's slider be
 * moved through the game's controls.
 */
#include "desktop/TestScenes.h"

#include <glm/gtc/quaternion.hpp>

#include "progress/Controls.h"

namespace desktop_test {

namespace {
class Nav : public engine::Component {
 public:
  void ToGarage() { engine::SceneManager::LoadScene("Garage"); }
  std::span<const engine::Operation> Operations() const override {
    // Static, so the span handed out stays valid after the call. The name here is the one
    // BuildMenu binds the button to.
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
  // Turns a point of the 1280 x 720 picture into an offset from its middle: (640, 460) becomes (0,
  // 100).
  rt.position = kPlayButtonCentre - glm::vec2(640, 360);
  rt.size = {320, 90};
  play.AddComponent<engine::Image>().color = kPlayButton;
  play.AddComponent<engine::Button>().onClick.push_back(engine::Binding::To(nav, "ToGarage"));
  auto& label = Label(w, play, "PLAY", 40, {0, 0}, {0, 0});
  // Label was given no size; the text fills the button instead.
  label.GetComponent<engine::RectTransform>()->stretch = true;
  auto& off = w.CreateObject("Locked", &canvas);
  auto& ort = off.AddComponent<engine::RectTransform>();
  ort.position = {0, -230};
  ort.size = {320, 70};
  off.AddComponent<engine::Image>().color = kPlayButton;
  // Painted like PLAY but not interactable, and with nothing bound to it.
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

// NightRendererTest finds "Lamp" and "Headlight" by name and samples fixed pixels of the picture,
// so moving the camera, a lamp, the shed or its window means choosing those pixels again.
void BuildNightYard(engine::World& w) {
  using P = engine::MeshRenderer::Primitive;
  // A new material for each call, so the window's glow below stays its own.
  auto paint = [](glm::vec4 c) {
    auto m = std::make_shared<engine::Material>();
    m->SetColor("_Color", c);
    return m;
  };
  auto shape = [&](const char* name, P p, glm::vec3 at, glm::vec3 scale, engine::MaterialRef m) -> engine::GameObject& {
    auto& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.primitive = p;
    r.materials = {std::move(m)};
    return o;
  };
  auto& settings = w.renderSettings();
  settings.night = true;
  // The test makes day of this scene by raising this to 1 and leaving the rest as it is.
  settings.sunIntensity = 0.1f;
  settings.ambientLight = {0.08f, 0.09f, 0.14f, 1};
  settings.fog = true;
  settings.fogColor = {0.05f, 0.06f, 0.1f, 1};
  settings.fogDensity = 0.01f;
  auto sky = std::make_shared<engine::Material>("NightSky");
  sky->SetColor("_Tint", {0.01f, 0.02f, 0.06f, 1});
  settings.skybox = sky;
  auto& moon = w.CreateObject("Moon");
  moon.transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(-0.3f, -0.6f, -0.7f)), glm::vec3(0, 1, 0)));
  moon.AddComponent<engine::Light>().color = {0.6f, 0.7f, 1.0f, 1};

  shape("Ground", P::Plane, {0, 0, 30}, {8, 1, 8}, paint({0.35f, 0.55f, 0.3f, 1}));
  shape("Post", P::Cylinder, {-6, 2.5f, 20}, {0.3f, 2.5f, 0.3f}, paint({0.2f, 0.2f, 0.22f, 1}));
  auto& lamp = w.CreateObject("Lamp");
  lamp.transform().SetPosition({-6, 5.3f, 20});
  auto& bulb = lamp.AddComponent<engine::Light>();
  bulb.type = engine::Light::Type::Point;
  bulb.color = {1.0f, 0.85f, 0.55f, 1};
  bulb.intensity = 1.6f;
  // From 5.3 up this reaches the ground as far as sqrt(12² - 5.3²), about 10.8, from the point
  // below the lamp.
  bulb.range = 12;
  shape("Shed", P::Box, {8, 2.5f, 26}, {6, 5, 6}, paint({0.55f, 0.5f, 0.45f, 1}));
  auto window = paint({0.3f, 0.25f, 0.15f, 1});
  window->SetColor("_EmissionColor", kLitWindow);
  // The shed's near side is at x = 8 - 3 = 5; the pane spans 4.9 to 5.0, so it stands just proud
  // of the wall on the camera's side.
  shape("Window", P::Box, {4.95f, 2.5f, 26}, {0.1f, 1.6f, 2.4f}, window);
  shape("Engine", P::Box, {0, 1.8f, 6}, {2.8f, 3, 8}, paint({0.2f, 0.3f, 0.7f, 1}));
  auto& head = w.CreateObject("Headlight");
  // The engine's front is at z = 6 + 4 = 10, so the light sits 0.2 ahead of it, outside the box.
  head.transform().SetPosition({0, 2.0f, 10.2f});
  // Tilted down: from a height of 2 the middle of the beam meets the ground 2 / tan 14°, about 8,
  // further on, near z = 18.
  head.transform().SetRotation(glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0)));
  auto& beam = head.AddComponent<engine::Light>();
  beam.type = engine::Light::Type::Spot;
  beam.color = {1.0f, 0.95f, 0.8f, 1};
  beam.intensity = 2.5f;
  beam.range = 40;
  beam.spotAngle = 40;
  auto& cam = w.CreateObject("MainCamera");
  cam.transform().SetPosition({-3, 6, -4});
  cam.transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.1f, -0.3f, 1)), glm::vec3(0, 1, 0)));
  cam.AddComponent<engine::Camera>();
}

std::vector<engine::SceneEntry> MenuAndGarage() { return {{"Menu", BuildMenu}, {"Garage", BuildGarage}}; }

// Without a slider this does nothing. The two keys are tested separately and the value is read
// anew for each, so both in one frame ask for a step up and then one down. No range is checked
// here: at either end SetValue is handed a value one past it.
void ThrottleKeys::Update() {
  if (!slider) return;
  if (Controls::Current().Pressed(Action::ThrottleUp)) slider->SetValue(slider->value() + 1);
  if (Controls::Current().Pressed(Action::ThrottleDown)) slider->SetValue(slider->value() - 1);
}

}  // namespace desktop_test
