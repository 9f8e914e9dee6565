// The per-frame upkeep. Buttons only set the state; this is what shows the screens. Every frame, in order:
//   1. "levellocked9" holds 9;
//   2. the balance labels;
//   3. the overlays of bought trains hidden, their select buttons interactable;
//   4. the return rule: the splash scene with the return-to-menu flag loads the menu at once;
//   5. the garage's select button of the train on show (menu scene only);
//   6. the back key: overlays first, then by state;
//   7. the panel rule of the (possibly new) state;
//   8. a scene load that was refused or failed sends the player back to the menu.
#include <array>
#include <charconv>
#include <string_view>

#include "platform/engine/Audio.h"
#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/Controls.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"
#include "progress/SoundSlots.h"

using namespace screens;

namespace {

void SetState(MainStates state) {
  if (GameManager* game = GameManager::Instance().get()) game->mainstate = state;
}
MainStates State() {
  GameManager* game = GameManager::Instance().get();
  return game ? game->mainstate : MainStates::MENU;
}

// A balance label, written only when its number changed: the labels are kept every frame.
void ShowNumber(const engine::Ref<engine::Text>& label, std::int32_t value) {
  engine::Text* text = label.get();
  if (!text) return;
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));
  if (text->text != number) text->text.assign(number);
}
}  // namespace

void GUIManager::Update() {
  auto& store = engine::Prefs();
  store.SetInt("levellocked9", 9);
  ShowNumber(totalscore, store.GetInt("totalscore"));
  ShowNumber(totalgems, store.GetInt("totalgems"));
  UpkeepPurchases();
  UpkeepReturnRule();
  UpkeepGarageButton();
  if (Controls::Current().Pressed(Action::Back)) UpkeepBackKey();
  UpkeepPanels();
  UpkeepLoadWatch();
}

void GUIManager::UpkeepReturnRule() {
  if (engine::SceneManager::GetActiveSceneIndex() != kSplashScene || !mainmenuuuu) return;
  LoadScene(kMenuScene);
  SetState(MainStates::MENU);
  mainmenuuuu = false;
  Hide(loadingscreen);
}

void GUIManager::UpkeepBackKey() {
  // Overlays close first, whatever the state.
  for (const Object* overlay : {&PrivacyPanel, &SpinWheelpanel, &settingpanel}) {
    if (!Showing(*overlay)) continue;
    Hide(*overlay);
    BannerHide();
    return;
  }
  switch (State()) {
    case MainStates::MENU:
      SetState(MainStates::QUIT);
      BannerShow();
      VideoInterstitial();
      break;
    case MainStates::QUIT:
      SetState(MainStates::MENU);
      BannerHide();
      break;
    case MainStates::PAUSE:
      SetState(MainStates::GAME);
      OnResume();
      break;
    case MainStates::GAME:
      SetState(MainStates::PAUSE);
      OnPause();
      break;
    case MainStates::LEVELS:
    case MainStates::HOWTOPLAY:
    case MainStates::TRAIN:
      SetState(MainStates::MENU);
      break;
    case MainStates::LEVEL1:
    case MainStates::LEVEL2:
    case MainStates::LEVEL3:
      SetState(MainStates::LEVELS);
      break;
    default:  // game over, level complete and loading wait for their buttons
      break;
  }
}

void GUIManager::ShowOnly(const Object& panel) {
  const Object* panels[] = {&gameHUDObj,   &mainMenuObj, &levelsObj,    &pauseObj,     &gameOverObj,  &levelCompleteObj,
                            &howToPlayObj, &quitObj,     &SelectLevel1, &SelectLevel2, &SelectLevel3, &SelectTrain};
  for (const Object* p : panels) SetShown(*p, p == &panel);
}

void GUIManager::UpkeepPanels() {
  const MainStates state = State();
  struct Rule {
    MainStates state;
    Object GUIManager::*trigger;  // the rule runs while this panel is hidden
    Object GUIManager::*shown;    // null: none of the list
  };
  using G = GUIManager;
  static constexpr std::array<Rule, 13> kRules{{
      {MainStates::GAME, &G::gameHUDObj, &G::gameHUDObj},
      {MainStates::MENU, &G::mainMenuObj, &G::mainMenuObj},
      {MainStates::LEVELS, &G::levelsObj, &G::levelsObj},
      {MainStates::LEVEL1, &G::levelsObj, &G::SelectLevel1},
      {MainStates::LEVEL2, &G::levelsObj, &G::SelectLevel2},
      {MainStates::LEVEL3, &G::levelsObj, &G::SelectLevel3},
      {MainStates::TRAIN, &G::levelsObj, &G::SelectTrain},
      {MainStates::PAUSE, &G::pauseObj, &G::pauseObj},
      {MainStates::GAMEOVER, &G::gameOverObj, &G::gameOverObj},
      {MainStates::LEVELCOMPLETE, &G::levelCompleteObj, &G::levelCompleteObj},
      {MainStates::HOWTOPLAY, &G::howToPlayObj, &G::howToPlayObj},
      {MainStates::QUIT, &G::quitObj, &G::quitObj},
      {MainStates::LOADING, &G::quitObj, nullptr},
  }};
  const Rule* rule = nullptr;
  for (const Rule& r : kRules)
    if (r.state == state) rule = &r;
  // A template without the trigger panel stops the rule there.
  if (!rule || !(this->*rule->trigger) || Showing(this->*rule->trigger)) return;
  static const Object kNone;
  ShowOnly(rule->shown ? this->*rule->shown : kNone);

  switch (state) {
    case MainStates::GAME:
      Hide(CoinsGemsHide);
      PlayEffect(sound_slots::kHudShown);
      SetMenuMusic(0);
      Hide(loadingscreen);
      pause = false;
      break;
    case MainStates::MENU:
      pause = false;
      SetMenuMusic(1);
      SetFinishCamera(true);
      break;
    case MainStates::LEVELS:
    case MainStates::QUIT:
      SetMenuMusic(1);
      SetFinishCamera(true);
      break;
    case MainStates::TRAIN:
      SetMenuMusic(1);
      SetFinishCamera(false);
      break;
    case MainStates::PAUSE:
    case MainStates::GAMEOVER:
      SetMenuMusic(0);
      pause = true;
      // A back key in the frame a level comes up pauses it before the running rule has taken the loading
      // screen away: the panel would sit under it with nothing to press.
      Hide(loadingscreen);
      break;
    case MainStates::LEVELCOMPLETE:
      engine::AudioListener::SetVolume(0);
      SetMenuMusic(0);
      pause = true;
      break;
    case MainStates::LOADING:
      Show(loadingscreen);
      SetMenuMusic(1);
      pause = true;
      break;
    default:  // the mission panels and how-to-play
      SetMenuMusic(1);
      break;
  }
}

// A refused load (an unknown scene) or a failed one (a broken level file) would leave the loading screen
// waiting forever. A load replaced by a newer request is that request's business.
void GUIManager::UpkeepLoadWatch() {
  if (!load_) return;
  if (load_->isDone || load_->replaced) {
    load_.reset();
    return;
  }
  if (load_->error.empty()) return;
  GiveUpLoading("the scene " + loadWhat_ + " did not load");
}
