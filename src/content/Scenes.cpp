#include "content/Scenes.h"

#include "audio/SoundManager.h"
#include "content/GameplayScene.h"
#include "content/MenuCanvas.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "progress/GameManager.h"
#include "rewards/AdsController.h"
#include "screens/cancelloading.h"
#include "screens/instatiatatecanvas.h"
#include "screens/splash1.h"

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

// The garage's four show models and the camera that looks at the menu backdrop ("Finish"), which the
// garage switches off while the models are on show.
void BuildShowroom(engine::World& w) {
  const char* tags[] = {"1stTrain", "2ndTrain", "3rdTrain", "4thTrain"};
  const glm::vec4 colors[] = {
      {0.95f, 0.80f, 0.15f, 1}, {0.20f, 0.40f, 0.90f, 1}, {0.95f, 0.50f, 0.10f, 1}, {0.20f, 0.70f, 0.30f, 1}};
  for (int i = 0; i < 4; ++i) {
    auto& model = w.CreateObject(tags[i]);
    model.SetTag(tags[i]);
    auto& mesh = model.AddComponent<engine::MeshRenderer>();
    auto paint = std::make_shared<engine::Material>(std::string(tags[i]) + "Paint");
    paint->SetColor("_Color", colors[i]);
    mesh.materials.push_back(paint);
    model.transform().SetLocalScale({3.0f, 1.2f, 1.2f});
  }
  auto& garageCamera = w.CreateObject("GarageCamera");
  garageCamera.AddComponent<engine::Camera>();
  garageCamera.transform().SetPosition({0, 1.5f, -8});
  auto& finish = w.CreateObject("MenuCamera");
  finish.SetTag("Finish");
  finish.AddComponent<engine::Camera>().depth = 1;
  finish.transform().SetPosition({0, 6, -20});
}

void BuildMenu(engine::World& w) {
  w.CreateObject("GameManager").AddComponent<GameManager>();
  w.CreateObject("SoundManager").AddComponent<SoundManager>();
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
