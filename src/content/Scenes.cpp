#include "content/Scenes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <glm/gtc/quaternion.hpp>

#include "audio/SoundManager.h"
#include "content/GameplayScene.h"
#include "content/MenuCanvas.h"
#include "content/ModelKit.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "platform/splines/ControlPoint.h"
#include "platform/splines/Spline.h"
#include "progress/GameManager.h"
#include "rewards/AdsController.h"
#include "screens/cancelloading.h"
#include "screens/instatiatatecanvas.h"
#include "screens/splash1.h"
#include "util/Rotate.h"

namespace content {

namespace {
// The advert controller lives in the first scene and survives every load.
void BuildSplash(engine::World& w) {
  w.CreateObject("Splash").AddComponent<splash1>();
  w.CreateObject("AdsController").AddComponent<AdsController>();
  // The title card shown while the splash waits.
  engine::GameObject& card = w.CreateObject("TitleCard");
  card.AddComponent<engine::Canvas>();
  card.AddComponent<engine::RectTransform>().stretch = true;
  card.AddComponent<engine::Image>().color = {0.08f, 0.10f, 0.16f, 1.0f};
  auto text = [&](const char* name, const char* line, float y, int size) {
    engine::GameObject& o = w.CreateObject(name, &card);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.position = {0, y};
    rt.size = {1000, 120};
    auto& t = o.AddComponent<engine::Text>();
    t.text = line;
    t.fontSize = size;
  };
  text("Title", "Six Aboard", 60, 96);
  text("Subtitle", "Ten lines, four trains, six passengers at every station", -60, 32);
}

// The garage's show models, one a train row, on a turntable, and the camera that looks at the menu backdrop ("Finish"),
// which the garage switches off while the models are on show.
void BuildShowroom(engine::World& w) {
  ModelKit kit(w);
  for (const TrainRow& train : TrainRows()) {
    const std::string tag(train.showModelTag);
    auto& model = w.CreateObject(tag);
    model.SetTag(tag);
    // The look turns about the model's own place, so the tagged object itself stays put.
    auto& turntable = kit.Root(model, glm::vec3(0.0f), glm::angleAxis(glm::radians(150.0f), glm::vec3(0, 1, 0)));
    turntable.AddComponent<Rotate>().Target = &model;
    const TrainShape shape = ModelKit::ShapeOfTrain(train.number);
    kit.Locomotive(turntable, shape, ModelKit::LiveryOf(shape));
  }
  auto& stage = w.CreateObject("Showroom");
  kit.Ground(stage, {-400, -400}, {400, 400});
  auto& disc = kit.Root(stage);
  kit.Part(disc, ModelKit::Primitive::Cylinder, {14, 0.3f, 14}, {0, -0.1f, 0}, kit.Paint("Turntable", {0.5f, 0.48f, 0.45f, 1}));
  auto& sun = w.CreateObject("Sun");
  sun.transform().SetRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)) *
                              glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 1, 0)));
  auto& light = sun.AddComponent<engine::Light>();
  light.color = {1.0f, 0.97f, 0.9f, 1};
  auto& garageCamera = w.CreateObject("GarageCamera");
  garageCamera.AddComponent<engine::Camera>();
  const glm::vec3 eye{0, 6.5f, -16.5f}, centre{0, 1.4f, 0};
  garageCamera.transform().SetPosition(eye);
  garageCamera.transform().SetRotation(glm::quatLookAtLH(glm::normalize(centre - eye), glm::vec3(0, 1, 0)));
  auto& finish = w.CreateObject("MenuCamera");
  finish.SetTag("Finish");
  finish.AddComponent<engine::Camera>().depth = 1;
  finish.transform().SetPosition({0, 6, -20});
}

// Behind the menu's panels, and beyond the turntable, a train runs round a loop of track on the grass. The
// cars orbit the loop's centre, which costs one small component each a frame. Scenery only: a world
// nobody draws goes without it and its curve table.
void BuildBackdropLine(engine::World& w) {
  if (!w.settings().drawn) return;
  ModelKit kit(w);
  constexpr glm::vec3 kCentre{0, 0, 58};
  constexpr float kRadius = 30;
  auto& centre = w.CreateObject("BackdropLine");
  centre.transform().SetPosition(kCentre);
  auto& loop = w.CreateObject("BackdropTrack");
  auto& spline = loop.AddComponent<splines::Spline>();
  constexpr int kPoints = 32;
  for (int i = 0; i <= kPoints; ++i) {  // the last point closes the loop on the first
    const float a = 6.2831853f * static_cast<float>(i % kPoints) / kPoints;
    auto& cp = w.CreateObject("BackdropTrack cp" + std::to_string(i), &loop);
    cp.transform().SetPosition(kCentre + kRadius * glm::vec3(std::cos(a), 0, -std::sin(a)));
    cp.AddComponent<splines::ControlPoint>();
  }
  (void)spline;
  auto& ribbon = loop.AddComponent<engine::MeshRenderer>();
  ribbon.primitive = engine::MeshRenderer::Primitive::Ribbon;
  ribbon.materials.push_back(kit.Paint("Track", {0.35f, 0.3f, 0.25f, 1}));
  // Rotate turns +x towards -z, so a car at angle a faces along -sin a, -cos a: a half turn past a.
  const TrainShape shape = TrainShape::Diesel;
  const Livery livery = ModelKit::LiveryOf(shape);
  for (int car = 0; car < 3; ++car) {
    const float a = 1.0f - static_cast<float>(car) * 10.6f / kRadius;
    auto& o = w.CreateObject("BackdropCar" + std::to_string(car + 1));
    o.transform().SetPosition(kCentre + kRadius * glm::vec3(std::cos(a), 0, -std::sin(a)));
    o.transform().SetRotation(glm::angleAxis(a + 3.1415927f, glm::vec3(0, 1, 0)));
    o.AddComponent<Rotate>().Target = &centre;
    auto& look = kit.Root(o);
    if (car == 0)
      kit.Locomotive(look, shape, livery);
    else
      kit.Coach(look, shape, livery);
  }
}

void BuildMenu(engine::World& w) {
  w.CreateObject("GameManager").AddComponent<GameManager>();
  BuildSoundManager(w);
  BuildShowroom(w);
  BuildBackdropLine(w);
  w.RegisterTemplate(kMenuCanvasTemplate, BuildMenuCanvas);
  w.CreateObject("CanvasCreator").AddComponent<instatiatatecanvas>().canvas = kMenuCanvasTemplate;
  w.CreateObject("ReturnHandler").AddComponent<cancelloading>();
}
}  // namespace

std::vector<engine::SceneEntry> BuildList() {
  return {{"Splash", BuildSplash, {}},
          {"Menu", BuildMenu, {}},
          {kGameplaySceneName, {}, [] { return PrepareGameplayScene(LevelsFolder()); }}};
}

}  // namespace content
