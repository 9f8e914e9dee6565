// GUIManager, the screen controller on the persistent canvas.
//
// Buttons only set the game state and a few flags, open or close the overlays (settings, privacy, wheel),
// load scenes and ask for adverts; the per-frame upkeep turns the state into the visible panel set, the
// menu-music volume and the hold flag `pause`, keeps the balance labels and garage overlays current and
// handles the back key. A level button makes the player's `Choice` (level, train, camera) in the shared
// state, which the gameplay scene reads as it is; the selectors and camera flags are written beside it.
//
// Member definitions are spread by concern: GUIManager.cpp (start-up, operation table, menu buttons,
// shared helpers), GUIManagerLevels.cpp, GUIManagerGarage.cpp, GUIManagerInLevel.cpp,
// GUIManagerUpkeep.cpp, GUIManagerLinks.cpp (and the quit question).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Services.h"
#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/LevelTable.h"
#include "progress/SceneIndex.h"
#include "progress/ScreenRequests.h"
#include "progress/SharedState.h"

class GUIManager : public ScreenRequests {
 public:
  using Object = engine::Ref<engine::GameObject>;

  static constexpr engine::Ref<GUIManager>& instance = shared.GUIManager.instance;
  static const engine::Ref<GUIManager>& Instance() { return instance; }

  Object mainMenuObj, gameHUDObj, levelsObj, pauseObj, gameOverObj, levelCompleteObj, howToPlayObj, quitObj;
  bool MissionNumber1 = false, MissionNumber2 = false, MissionNumber3 = false;
  // The level selectors, written from the chosen level's row (LevelRow::selectors). Nothing reads them
  // back: the level being played is `shared.Choice.level`.
  std::int32_t level1 = 0;
  std::int32_t level2 = 0;
  std::int32_t level3 = 0;
  Object Cam1;
  bool cam1 = false;
  Object Cam2;
  bool cam2 = false;
  Object Cam3;
  bool cam3 = false;
  Object SelectLevel1, SelectLevel2, SelectLevel3;  // mission panels over the levels panel
  Object SelectTrain;                               // garage panel
  std::int32_t TainMenuNumber = 0;                  // train on show in the garage, a train row
  std::int32_t SelectedTrain = 0;                   // train chosen for play, a train row; 0 until chosen
  Object TrainMenuPlus, TrainMenuMinus;             // garage arrows (with a Button)
  Object Train1, Train2, Train3, Train4;            // garage select buttons
  Object loadingscreen;
  // The hold flag `pause` is declared in ScreenRequests, where the level code reads it.
  std::int32_t oldtrainnumber = -1;  // garage train whose select button was last shown; -1 none yet
  Object level2lock, level3lock, level4lock, level5lock, level6lock, level7lock, level8lock, level9lock;
  bool mainMeeeeoow = false;  // a level was completed since the menu scene was last opened
  bool mainmenuuuu = false;   // the main-menu button of a level was pressed
  Object CoinsGemsHide;
  engine::Ref<engine::Text> totalscore, totalgems;
  Object buy15k, buy20k, buy25k;
  Object lock15k, lock20k, lock25k;
  Object select15k, select20k, select25k;
  Object cashnotenoughpanel;
  Object watchvideoerrorpanel;
  Object YellowTrain, BlueTran, OrangeTran, GreenTrain;  // garage show models, found by tag
  Object settingpanel, PrivacyPanel, SpinWheelpanel;

  void Awake() override;
  void Start() override;
  void Update() override;  // the per-frame upkeep
  std::span<const engine::Operation> Operations() const override;

  // ---- menu ----
  void OnPlay();
  void OnHowToPlay();
  void menu();
  void menu_modeSelection();
  void missioncancel();
  void SettingbtnFn();
  void SettingbtnCloseFn();
  void Privacyfunction();
  void PrivacyCrossBtnfunction();
  void Dailyreward();
  void SpinWheelpanelCross();
  void cancelWatchVideo();
  void GameHodOn();
  void MainmenuOn();
  void Sceneplay();

  // ---- levels ----
  void Level1();
  void Level2();
  void Level3();
  void Level4();
  void Level5();
  void Level6();
  void Level7();
  void Level8();
  void Level9();
  void Level10();
  void StartLevel();
  void levelcancel();
  void LevelsOpenFromMain();
  // Any level of the table by its number, for buttons beyond Level1 ... Level10.
  void PlayLevel(int level);
  // What a level button does to the choice and the selectors, without the load: the choice of `row` with
  // the train picked in the garage, and the row's selector values.
  void ChooseLevel(const LevelRow& row);
  // The lock image field a level row names ("level2lock"); another name gets a slot of its own.
  Object& LockImage(std::string_view field);

  // ---- garage ----
  void TrainPlus();
  void TrainMinus();
  void selectbutton(int price);
  void closecasherrorpanel();
  void SelectTrain1();
  void SelectTrain2();
  void SelectTrain3();
  void SelectTrain4();
  // Any train of the table by its number, for buttons beyond SelectTrain1 ... SelectTrain4.
  void ChooseTrain(int train);
  // The garage fields a train row names: its show model ("YellowTrain"), its overlays ("buy15k",
  // "lock15k", "select15k") and its select button (Train1 ...); other names get slots of their own.
  Object& TrainField(std::string_view field);
  Object& SelectButton(int train);

  // ---- in level ----
  void OnPause();
  void OnResume();
  void OnRestart();
  void OnNextLevel();
  void OnMainMenu();
  void LevelComplete() override;
  void GameOver() override;
  void camera1();
  void camera2();
  void camera3();
  void Horn();

  // ---- quit ----
  void forQuit();
  void Quit();
  void OnNoQuit();

  // ---- links ----
  void OnMoreApps();
  void OnLikeUs();
  void _OKMore();
  void _OKRate();
  void _OKShare();
  void _z_Privacylink();

  void GiveUpLoading(const std::string& why) override;

 private:
  // A running level pauses when the application loses the focus, as on a phone sent to the background.
  void OnFocusChanged(const engine::FocusChange& change);
  void FindTrainModels();
  engine::Routine ShowFirstTrainModel();
  void ShowLevelLocks();
  void ApplyUnlockTable();
  void StartLevelLoad(int level);
  void ClearChoice();
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  // The level loads: in the background, so the loading screen shows how far the level files are read.
  void LoadSceneInBackground(int buildIndex);
  void LoadSceneInBackground(const std::string& name);
  void WatchLoad(std::shared_ptr<const engine::AsyncLoad> load, std::string what);
  void ShowModel(int train);
  void ShowOverlaysOf(int train);  // 0: none
  void UpkeepPurchases();
  void UpkeepReturnRule();
  void UpkeepGarageButton();
  void UpkeepBackKey();
  void UpkeepPanels();
  void UpkeepLoadWatch();
  void ShowOnly(const Object& panel);

  // The scene load this controller asked for last, until it is done, replaced by a newer one, or failed.
  std::shared_ptr<const engine::AsyncLoad> load_;
  std::string loadWhat_;
  // Fields of table rows beyond the game's own.
  std::map<std::string, Object, std::less<>> extraLocks_, extraTrainFields_;
  // The purchase keys of the train rows, hashed once: the garage upkeep reads them every frame.
  std::vector<prefs::Key> purchaseKeys_;
};
