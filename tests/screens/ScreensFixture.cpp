/*
 * Runs the game's screens in a test world and lets a test drive them by widget name. The
 * constructor resets the shared state and swaps the gameplay scene's build step for a small level
 * before any scene loads. Launch then loads a scene, and the click and key helpers each run a
 * frame, so a test can read the result through the query methods right after.
 */
#include "ScreensFixture.h"

#include "audio/SoundManager.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/engine/Audio.h"
#include "progress/GameConfig.h"

namespace test_support {

namespace {
// Layouts, boxes and the HUD canvas start inactive, so one that a test finds active was switched
// on by the code under test.
void BuildTestLevel(engine::World& w) {
  auto& level = w.CreateObject("LevelManager").AddComponent<LevelManager>();
  for (const LevelRow& row : LevelRows()) {
    auto& layout = w.CreateObject(std::string(row.layout));
    layout.SetActive(false);
    level.Layout(row.layout) = &layout;
    // Four boxes share one name per level and train: level 1 with train 4 gets four objects called
    // "L1trainbox4", all in Box(1, 4).
    for (int k = 1; k <= BoxCount(); ++k)
      for (int i = 0; i < 4; ++i) {
        auto& o = w.CreateObject("L" + std::to_string(row.number) + "trainbox" + std::to_string(k));
        o.SetActive(false);
        level.Box(row.number, k).push_back(&o);
      }
  }
  auto& audio = w.CreateObject("SoundManager");
  auto& sound = audio.AddComponent<SoundManager>();
  for (int i = 0; i < 6; ++i) sound.s1.push_back(&audio.AddComponent<engine::AudioSource>());
  sound.m1.push_back(&audio.AddComponent<engine::AudioSource>());
  auto& hud = w.CreateObject("HUDCanvas");
  hud.SetActive(false);
  level.Canvas = &hud;
}
}  // namespace

ScreensTest::ScreensTest() {
  ResetSharedState();
  host::Recorder().calls.clear();
  GameConfig config;
  config.storeDetailsAddress = kStoreAddress;
  config.developerPageAddress = "https://store.test/developer?id=42";
  config.developerPageByNameAddress = "https://store.test/developer?name=Team";
  config.socialPageAddress = "https://social.test/team";
  config.privacyPageAddress = "https://team.test/privacy";
  GameConfig::Install(config);
  auto scenes = content::BuildList();
  // The chosen level's real file is read before the small scene is built.
  scenes[kGameplayScene].prepare = [] {
    // The folder is looked up when the scene is prepared, so a derived fixture can still choose
    // another after this constructor.
    engine::ScenePreparation prep = content::PrepareGameplayScene(content::LevelsFolder());
    prep.build = BuildTestLevel;
    return prep;
  };
  world.SetBuildList(scenes);
  advertOwner = &world.CreateObject("Adverts");
  // Launch registers on this object again after a scene load, so it has to outlive the scenes.
  world.DontDestroyOnLoad(*advertOwner);
  AdvertCalls::Register(*advertOwner, adverts);
}

ScreensTest::~ScreensTest() {
  host::Recorder().calls.clear();
  ResetSharedState();
}

void ScreensTest::Launch(int scene) {
  world.LoadSceneNow(scene);
  // The splash scene's real advert controller registers itself; the screens are heard through the recorder.
  AdvertCalls::Register(*advertOwner, adverts);
  Step();
}

GUIManager& ScreensTest::gui() const {
  auto gui = GUIManager::Instance();
  SA_ASSERT(gui, "no screen controller yet");
  return *gui;
}

engine::GameObject& ScreensTest::Widget(const std::string& name) const {
  auto* o = world.Find(name);
  if (!o) ADD_FAILURE() << "no active widget named " << name;
  SA_ASSERT(o, "missing widget");
  return *o;
}

void ScreensTest::Click(const std::string& name) {
  world.input().Click(Widget(name));
  Step();
}

void ScreensTest::PressBack() {
  world.input().PressKey(engine::Key::Escape);
  Step();
  // The release comes after the frame, so the screens see it only at the next step.
  world.input().ReleaseKey(engine::Key::Escape);
}

std::vector<std::string> ScreensTest::Showing() const {
  std::vector<std::string> out;
  auto* canvas = world.Find("Canvas(Clone)");
  if (!canvas) return out;
  for (engine::Transform* child : canvas->transform().children()) {
    const auto& o = child->gameObject();
    // Only direct children count, by their own active flag.
    if (o.activeSelf() && o.name() != "CoinsGemsHide") out.push_back(o.name());
  }
  return out;
}

// Empties the record, so the next call returns only newer adverts.
std::vector<std::string> ScreensTest::TakeAdverts() { return std::exchange(adverts.calls, {}); }

bool ScreensTest::LayoutActive(const std::string& name) const {
  auto level = LevelManager::Instance();
  const auto& layout = level->Layout(name);
  return layout && layout->activeSelf();
}

}  // namespace test_support
