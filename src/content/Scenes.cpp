#include "content/Scenes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "audio/SoundManager.h"
#include "content/GameplayScene.h"
#include "content/MenuCanvas.h"
#include "content/ModelKit.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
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

// The garage's four show models on a turntable, and the camera that looks at the menu backdrop ("Finish"),
// which the garage switches off while the models are on show.
void BuildShowroom(engine::World& w) {
  ModelKit kit(w);
  const char* tags[] = {"1stTrain", "2ndTrain", "3rdTrain", "4thTrain"};
  for (int i = 0; i < 4; ++i) {
    auto& model = w.CreateObject(tags[i]);
    model.SetTag(tags[i]);
    // The look turns about the model's own place, so the tagged object itself stays put.
    auto& turntable = kit.Root(model, glm::vec3(0.0f), glm::angleAxis(glm::radians(150.0f), glm::vec3(0, 1, 0)));
    turntable.AddComponent<Rotate>().Target = &model;
    const TrainShape shape = ModelKit::ShapeOfTrain(i + 1);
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

void BuildMenu(engine::World& w) {
  w.CreateObject("GameManager").AddComponent<GameManager>();
  BuildSoundManager(w);
  BuildShowroom(w);
  w.RegisterTemplate(kMenuCanvasTemplate, BuildMenuCanvas);
  w.CreateObject("CanvasCreator").AddComponent<instatiatatecanvas>().canvas = kMenuCanvasTemplate;
  w.CreateObject("ReturnHandler").AddComponent<cancelloading>();
}
}  // namespace

std::vector<engine::SceneEntry> BuildList() {
  return {{"Splash", BuildSplash, {}},
          {"Menu", BuildMenu, {}},
          {"Level1", {}, [] { return PrepareGameplayScene(LevelsFolder()); }}};
}

}  // namespace content
