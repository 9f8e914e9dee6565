/*
 * Answers the buttons of the menus and panels: a press writes the GameManager's main state, shows
 * or hides a panel, or starts a scene load. Awake publishes the object through two static
 * instances and listens for focus changes; Start then puts the camera, train and mission fields at
 * their first values and shows the stored balances. The load methods go through WatchLoad, which
 * keeps the load's handle and a description of it. GiveUpLoading drops that handle and leads back
 * to the menu.
 */
#include "screens/GUIManager.h"

#include "platform/engine/Audio.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
// Writes the state only and touches no panel, so callers hide for themselves whatever must be
// gone. Without a GameManager the change is dropped.
void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}

void ShowNumber(const engine::Ref<engine::Text>& label, std::int32_t value) {
  if (label) label->text = std::to_string(value);
}
}  // namespace

// The names are separate literals, so renaming a method does not change its text here. The table
// is static because the returned span only points at it; a local array would be gone after the
// return.
std::span<const engine::Operation> GUIManager::Operations() const {
  using G = GUIManager;
  static constexpr engine::Operation ops[] = {
      engine::Op<&G::OnPlay>("OnPlay"),
      engine::Op<&G::OnHowToPlay>("OnHowToPlay"),
      engine::Op<&G::menu>("menu"),
      engine::Op<&G::menu_modeSelection>("menu_modeSelection"),
      engine::Op<&G::missioncancel>("missioncancel"),
      engine::Op<&G::SettingbtnFn>("SettingbtnFn"),
      engine::Op<&G::SettingbtnCloseFn>("SettingbtnCloseFn"),
      engine::Op<&G::Privacyfunction>("Privacyfunction"),
      engine::Op<&G::PrivacyCrossBtnfunction>("PrivacyCrossBtnfunction"),
      engine::Op<&G::Dailyreward>("Dailyreward"),
      engine::Op<&G::SpinWheelpanelCross>("SpinWheelpanelCross"),
      engine::Op<&G::cancelWatchVideo>("cancelWatchVideo"),
      engine::Op<&G::GameHodOn>("GameHodOn"),
      engine::Op<&G::MainmenuOn>("MainmenuOn"),
      engine::Op<&G::Sceneplay>("Sceneplay"),
      engine::Op<&G::Level1>("Level1"),
      engine::Op<&G::Level2>("Level2"),
      engine::Op<&G::Level3>("Level3"),
      engine::Op<&G::Level4>("Level4"),
      engine::Op<&G::Level5>("Level5"),
      engine::Op<&G::Level6>("Level6"),
      engine::Op<&G::Level7>("Level7"),
      engine::Op<&G::Level8>("Level8"),
      engine::Op<&G::Level9>("Level9"),
      engine::Op<&G::Level10>("Level10"),
      engine::Op<&G::StartLevel>("StartLevel"),
      engine::Op<&G::levelcancel>("levelcancel"),
      engine::Op<&G::LevelsOpenFromMain>("LevelsOpenFromMain"),
      engine::Op<&G::PlayLevel>("PlayLevel"),
      engine::Op<&G::TrainPlus>("TrainPlus"),
      engine::Op<&G::TrainMinus>("TrainMinus"),
      engine::Op<&G::selectbutton>("selectbutton"),
      engine::Op<&G::closecasherrorpanel>("closecasherrorpanel"),
      engine::Op<&G::SelectTrain1>("SelectTrain1"),
      engine::Op<&G::SelectTrain2>("SelectTrain2"),
      engine::Op<&G::SelectTrain3>("SelectTrain3"),
      engine::Op<&G::SelectTrain4>("SelectTrain4"),
      engine::Op<&G::ChooseTrain>("ChooseTrain"),
      engine::Op<&G::OnPause>("OnPause"),
      engine::Op<&G::OnResume>("OnResume"),
      engine::Op<&G::OnRestart>("OnRestart"),
      engine::Op<&G::OnNextLevel>("OnNextLevel"),
      engine::Op<&G::OnMainMenu>("OnMainMenu"),
      engine::Op<&G::LevelComplete>("LevelComplete"),
      engine::Op<&G::GameOver>("GameOver"),
      engine::Op<&G::camera1>("camera1"),
      engine::Op<&G::camera2>("camera2"),
      engine::Op<&G::camera3>("camera3"),
      engine::Op<&G::Horn>("Horn"),
      engine::Op<&G::forQuit>("forQuit"),
      engine::Op<&G::Quit>("Quit"),
      engine::Op<&G::OnNoQuit>("OnNoQuit"),
      engine::Op<&G::OnMoreApps>("OnMoreApps"),
      engine::Op<&G::OnLikeUs>("OnLikeUs"),
      engine::Op<&G::_OKMore>("_OKMore"),
      engine::Op<&G::_OKRate>("_OKRate"),
      engine::Op<&G::_OKShare>("_OKShare"),
      engine::Op<&G::_z_Privacylink>("_z_Privacylink"),
  };
  return ops;
}

void GUIManager::Awake() {
  // A GUIManager that wakes later replaces this one in both statics.
  instance = this;
  ScreenRequests::instance = this;
  engine::ApplicationEvents::Current().focusChanged.AddListener<&GUIManager::OnFocusChanged>(*this);
}

void GUIManager::Start() {
  // Must come before the coroutine's ShowModel, which works on the fields filled here.
  FindTrainModels();
  StartCoroutine(ShowFirstTrainModel());
  Show(CoinsGemsHide);
  // The level reward statics are not credited here: the reward has already been paid into the store.
  ShowNumber(totalscore, engine::Prefs().GetInt("totalscore"));
  ShowNumber(totalgems, engine::Prefs().GetInt("totalgems"));
  // The shown camera object, the three flags and the shared choice all have to name camera 1
  // together.
  Show(Cam1);
  cam1 = true;
  cam2 = cam3 = false;
  shared.Choice.camera = 1;
  pause = mainMeeeeoow = mainmenuuuu = false;
  MissionNumber1 = MissionNumber2 = MissionNumber3 = false;
  TainMenuNumber = 1;
  // The list holds addresses, so the loop works on the fields themselves and makes no copies of
  // them.
  for (const Object* o : {&buy15k, &buy20k, &buy25k, &lock15k, &lock20k, &lock25k}) Hide(*o);
  SetInteractable(TrainMenuMinus, false);
  ShowLevelLocks();
}

// Each table row supplies both the field to fill and the tag to search by, so a further train
// needs its own row with a field that TrainField can return.
void GUIManager::FindTrainModels() {
  for (const TrainRow& t : TrainRows()) TrainField(t.showModel) = Object(engine::FindWithTag(t.showModelTag));
}

// Runs as a coroutine, so Start finishes its other steps while this one waits for half a second.
engine::Routine GUIManager::ShowFirstTrainModel() {
  co_await engine::WaitSeconds{0.5f};
  ShowModel(1);
}

// Goes through all the rows, so showing one model also hides the one before it. A number that no
// row carries hides them all.
void GUIManager::ShowModel(int train) {
  for (const TrainRow& t : TrainRows()) SetShown(TrainField(t.showModel), t.number == train);
}

// ---- menu ----

void GUIManager::OnPlay() {
  SetState(MainStates::TRAIN);
  Interstitial();
}

void GUIManager::OnHowToPlay() { SetState(MainStates::HOWTOPLAY); }

void GUIManager::menu() {
  // The time scale applies to the whole engine, so a slowed or stopped scale set earlier would
  // otherwise carry over into the menu.
  engine::Time::SetTimeScale(1);
  SetState(MainStates::MENU);
}

void GUIManager::menu_modeSelection() {
  Hide(levelsObj);
  SetState(MainStates::TRAIN);
}

// The garage's panel rule waits for the levels panel to be hidden; without this the mission panel's
// garage button would leave the levels panel up under the state TRAIN.
void GUIManager::missioncancel() {
  Hide(levelsObj);
  SetState(MainStates::TRAIN);
}

// Settings, privacy and daily reward follow one pattern: opening shows the panel, then calls
// BannerShow and Interstitial, and the closing partner hides the panel and calls BannerHide. None
// of them writes the main state, so closing a panel leaves the state as it was when the panel
// opened.
void GUIManager::SettingbtnFn() {
  Show(settingpanel);
  BannerShow();
  Interstitial();
}

void GUIManager::SettingbtnCloseFn() {
  Hide(settingpanel);
  BannerHide();
}

void GUIManager::Privacyfunction() {
  Show(PrivacyPanel);
  BannerShow();
  Interstitial();
}

void GUIManager::PrivacyCrossBtnfunction() {
  Hide(PrivacyPanel);
  BannerHide();
}

void GUIManager::Dailyreward() {
  Show(SpinWheelpanel);
  BannerShow();
  Interstitial();
}

void GUIManager::SpinWheelpanelCross() {
  Hide(SpinWheelpanel);
  BannerHide();
}

void GUIManager::cancelWatchVideo() { Hide(watchvideoerrorpanel); }

void GUIManager::GameHodOn() { Show(gameHUDObj); }

void GUIManager::MainmenuOn() { Hide(loadingscreen); }

void GUIManager::Sceneplay() { LoadSceneInBackground(std::string(kGameplaySceneName)); }

// ---- scene loads and their watch ----

void GUIManager::WatchLoad(std::shared_ptr<const engine::AsyncLoad> load, std::string what) {
  // There is one slot, so starting a second load replaces the handle and description of the first.
  load_ = std::move(load);
  loadWhat_ = std::move(what);
}

void GUIManager::LoadScene(int buildIndex) {
  WatchLoad(engine::SceneManager::LoadScene(buildIndex), "build index " + std::to_string(buildIndex));
}

// The name is put in quotes so that the description of a scene called 2 differs from that of build
// index 2.
void GUIManager::LoadScene(const std::string& name) {
  WatchLoad(engine::SceneManager::LoadScene(name), "\"" + name + "\"");
}

void GUIManager::LoadSceneInBackground(int buildIndex) {
  WatchLoad(engine::SceneManager::LoadSceneAsync(buildIndex), "build index " + std::to_string(buildIndex));
}

void GUIManager::LoadSceneInBackground(const std::string& name) {
  WatchLoad(engine::SceneManager::LoadSceneAsync(name), "\"" + name + "\"");
}

// Works in the current scene first, resetting the choice, state and panels, and loads the menu
// scene only when another scene is active.
void GUIManager::GiveUpLoading(const std::string& why) {
  engine::Debug::Log("GUIManager: " + why + "; back to the main menu");
  // Has to come before the LoadScene call below, which stores a new handle in the same field; a
  // reset after it would lose the menu's load.
  load_.reset();
  ClearChoice();
  SetState(MainStates::MENU);  // its panel rule clears the hold
  Hide(loadingscreen);
  Show(CoinsGemsHide);
  // In the menu scene the panel changes above are enough. The count check keeps an index that the
  // build does not contain from being requested: with one scene in the build, only index 0 passes.
  if (engine::SceneManager::GetActiveSceneIndex() != kMenuScene &&
      kMenuScene < engine::SceneManager::sceneCountInBuildSettings())
    LoadScene(kMenuScene);
}
