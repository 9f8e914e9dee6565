// The in-level screens: the HUD buttons (pause, cameras, horn), the pause, game-over and level-complete
// panels, the two calls the gameplay components make when a level ends, and the pause on focus loss.
#include "progress/SoundSlots.h"
#include "driving/TrainManager.h"
#include "platform/engine/Audio.h"
#include "progress/GameManager.h"
#include "progress/LevelManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}

void SetHudCanvas(bool shown) {
  if (auto level = LevelManager::Instance()) SetShown(level->Canvas, shown);
}
}  // namespace

void GUIManager::OnFocusChanged(const engine::FocusChange& change) {
  if (change.focused || instance.get() != this) return;  // a stale copy would pause the level twice
  if (auto game = GameManager::Instance(); game && game->mainstate == MainStates::GAME) OnPause();
}

void GUIManager::OnPause() {
  TrainManager::t = 0;
  engine::AudioListener::SetVolume(0);
  SetState(MainStates::PAUSE);
  VideoInterstitial();
  BannerShow();
}

void GUIManager::OnResume() {
  engine::Time::SetTimeScale(1);
  engine::AudioListener::SetVolume(1);
  Hide(pauseObj);
  SetState(MainStates::GAME);
  pause = false;
  BannerHide();
}

void GUIManager::OnRestart() {
  engine::AudioListener::SetVolume(1);
  engine::Time::SetTimeScale(1);
  LoadScene(engine::SceneManager::GetActiveSceneIndex());
  SetState(MainStates::GAME);
  Hide(pauseObj);
  pause = false;
  SetHudCanvas(true);
  BannerHide();
}

// Moves on to the row after the level played, with the selectors it has from its own button; after the
// last row, or from a level whose row says so, it goes back to the levels panel.
void GUIManager::OnNextLevel() {
  const LevelRow* played = FindLevel(shared.Choice.level);
  const LevelRow* next = played && played->next == AfterLevel::FollowingRow ? FollowingLevel(*played) : nullptr;
  if (!next) {
    OnMainMenu();
    return;
  }
  engine::AudioListener::SetVolume(1);
  LoadSceneInBackground(kGameplayScene);
  Show(CoinsGemsHide);
  SetState(MainStates::LOADING);
  Hide(gameHUDObj);
  level1 = level2 = level3 = 0;
  ChooseLevel(*next);
  Invoke("MainmenuOn", 2.0f);
  ApplyUnlockTable();
  BannerHide();
}

void GUIManager::OnMainMenu() {
  engine::AudioListener::SetVolume(1);
  SetHudCanvas(false);
  SetState(MainStates::LOADING);
  Invoke("LevelsOpenFromMain", 2.0f);
  pause = true;
  mainmenuuuu = true;
  LoadScene(kMenuScene);
  ClearChoice();
  Show(CoinsGemsHide);
  SetInteractable(TrainMenuPlus, true);
  if (TainMenuNumber == 1) {
    ShowOverlaysOf(0);
    SetInteractable(TrainMenuMinus, false);
    BannerHide();
    Interstitial();
  }
}

void GUIManager::LevelComplete() {
  TrainManager::t = 0;
  mainMeeeeoow = true;
  ApplyUnlockTable();
  SetState(MainStates::LEVELCOMPLETE);
  pause = true;
  BannerShow();
  VideoInterstitial();
}

void GUIManager::GameOver() {
  TrainManager::t = 0;
  SetState(MainStates::GAMEOVER);
  BannerShow();
  VideoInterstitial();
  pause = true;
}

namespace {
void ChooseCamera(GUIManager& gui, int camera) {
  shared.Choice.camera = camera;
  gui.cam1 = camera == 1;
  gui.cam2 = camera == 2;
  gui.cam3 = camera == 3;
  SetShown(gui.Cam1, camera == 1);
  SetShown(gui.Cam2, camera == 2);
  SetShown(gui.Cam3, camera == 3);
}
}  // namespace

void GUIManager::camera1() { ChooseCamera(*this, 1); }
void GUIManager::camera2() { ChooseCamera(*this, 2); }
void GUIManager::camera3() { ChooseCamera(*this, 3); }

void GUIManager::Horn() { PlayEffect(sound_slots::kHorn); }
