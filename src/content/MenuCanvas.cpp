#include "content/MenuCanvas.h"

#include <optional>
#include <string>

#include "audio/SoundSwitches.h"
#include "platform/physics2d/WheelJoint2D.h"
#include "rewards/RewardedVideoOffers.h"
#include "rewards/SpinningWheel.h"
#include "screens/GUIManager.h"
#include "screens/LoadingProgress.h"

namespace content {

namespace {
using engine::GameObject;
using glm::vec2;
using glm::vec4;

const vec4 kPanel{0.08f, 0.10f, 0.16f, 0.92f};
const vec4 kOverlay{0.12f, 0.14f, 0.22f, 0.97f};
const vec4 kButton{0.20f, 0.45f, 0.80f, 1.0f};
const vec4 kLock{0.15f, 0.15f, 0.15f, 0.95f};
const vec4 kMarker{1.0f, 0.85f, 0.20f, 1.0f};

class Layout {
 public:
  Layout(engine::World& w, GUIManager& gui) : w_(w), gui_(gui) {}

  GameObject& Rect(GameObject& parent, const std::string& name, vec2 pos, vec2 size, vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = w_.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchor = anchor;
    rect.position = pos;
    rect.size = size;
    return o;
  }

  // Full-screen, hidden until the upkeep or an operation shows it.
  GameObject& Panel(GameObject& parent, const std::string& name, vec4 color = kPanel) {
    GameObject& o = w_.CreateObject(name, &parent);
    o.AddComponent<engine::RectTransform>().stretch = true;
    o.AddComponent<engine::Image>().color = color;
    o.SetActive(false);
    return o;
  }

  GameObject& Box(GameObject& parent, const std::string& name, vec2 pos, vec2 size, vec4 color) {
    GameObject& o = Rect(parent, name, pos, size);
    o.AddComponent<engine::Image>().color = color;
    return o;
  }

  engine::Text& Label(GameObject& parent, const std::string& name, const std::string& text, vec2 pos,
                      vec2 size = {600, 60}, int fontSize = 32) {
    GameObject& o = Rect(parent, name, pos, size);
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
  }

  GameObject& Button(GameObject& parent, const std::string& name, const std::string& text, vec2 pos,
                     const char* operation, std::optional<int> arg = std::nullopt, vec2 size = {260, 64}) {
    return ButtonOf(gui_, parent, name, text, pos, operation, arg, size);
  }
  // A button bound to an operation of another component than the screen controller.
  GameObject& ButtonOf(engine::Component& target, GameObject& parent, const std::string& name,
                       const std::string& text, vec2 pos, const char* operation,
                       const std::optional<int>& arg = std::nullopt, vec2 size = {260, 64}) {
    GameObject& o = Box(parent, name, pos, size, kButton);
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.push_back(arg ? engine::Binding::To(target, operation, *arg) : engine::Binding::To(target, operation));
    Label(o, name + "Text", text, {0, 0}, size, 26);
    return o;
  }

  // An image over a button that takes its presses (a sibling drawn after it, not a child).
  GameObject& Cover(GameObject& parent, const std::string& name, const std::string& text, vec2 pos, vec2 size) {
    GameObject& o = Box(parent, name, pos, size, kLock);
    Label(o, name + "Text", text, {0, 0}, size, 22);
    return o;
  }

 private:
  engine::World& w_;
  GUIManager& gui_;
};

// The bar and percentage under the loading screen's text: a track with a fill growing from its left edge.
void AddLoadingBar(engine::World& w, GameObject& loading) {
  constexpr vec2 kTrack{600, 28};
  GameObject& track = w.CreateObject("LoadingBar", &loading);
  auto& trackRect = track.AddComponent<engine::RectTransform>();
  trackRect.position = {0, -80};
  trackRect.size = kTrack;
  track.AddComponent<engine::Image>().color = {0.15f, 0.17f, 0.25f, 1.0f};
  GameObject& fill = w.CreateObject("LoadingBarFill", &track);
  auto& fillRect = fill.AddComponent<engine::RectTransform>();
  fillRect.anchor = {0.0f, 0.5f};
  fillRect.pivot = {0.0f, 0.5f};
  fillRect.size = {0, kTrack.y};
  auto& fillImage = fill.AddComponent<engine::Image>();
  fillImage.color = kMarker;
  fillImage.raycastTarget = false;
  GameObject& percent = w.CreateObject("LoadingPercent", &loading);
  auto& percentRect = percent.AddComponent<engine::RectTransform>();
  percentRect.position = {0, -130};
  percentRect.size = {200, 50};
  auto& text = percent.AddComponent<engine::Text>();
  text.fontSize = 30;
  auto& progress = loading.AddComponent<LoadingProgress>();
  progress.fill = &fillRect;
  progress.label = &text;
  progress.width = kTrack.x;
}

vec2 LevelSlot(int index) {  // ten buttons in two rows of five
  return {-440.0f + 220.0f * static_cast<float>(index % 5), 90.0f - 160.0f * static_cast<float>(index / 5)};
}
}  // namespace

GameObject& BuildMenuCanvas(engine::World& w) {
  GameObject& root = w.CreateObject(kMenuCanvasTemplate);
  root.AddComponent<engine::Canvas>().sortOrder = 10;  // over the level's own HUD canvas
  root.AddComponent<engine::RectTransform>().stretch = true;
  GUIManager& gui = root.AddComponent<GUIManager>();
  Layout ui(w, gui);

  // ---- in-level HUD ----
  GameObject& hud = w.CreateObject("gameHUDObj", &root);
  hud.AddComponent<engine::RectTransform>().stretch = true;
  hud.SetActive(false);
  gui.gameHUDObj = &hud;
  ui.Button(hud, "OnPause", "Pause", {-560, 310}, "OnPause", std::nullopt, {120, 60});
  // Left of the throttle and above the brake, which the level's own HUD puts at the bottom right.
  ui.Button(hud, "Horn", "Horn", {380, -120}, "Horn", std::nullopt, {140, 80});
  const char* cameraOps[] = {"camera1", "camera2", "camera3"};
  GUIManager::Object* markers[] = {&gui.Cam1, &gui.Cam2, &gui.Cam3};
  for (int i = 0; i < 3; ++i) {
    const vec2 pos{320.0f + 90.0f * static_cast<float>(i), 310.0f};
    ui.Button(hud, cameraOps[i], "Cam " + std::to_string(i + 1), pos, cameraOps[i], std::nullopt, {80, 60});
    GameObject& marker = ui.Box(hud, "Cam" + std::to_string(i + 1), pos + vec2(0, -40), {80, 8}, kMarker);
    marker.GetComponent<engine::Image>()->raycastTarget = false;
    marker.SetActive(false);
    *markers[i] = &marker;
  }

  // ---- main menu ----
  GameObject& mainMenu = ui.Panel(root, "mainMenuObj");
  mainMenu.SetActive(true);  // the first screen; its rule then waits until another screen hides it
  gui.mainMenuObj = &mainMenu;
  ui.Label(mainMenu, "Title", "Six Aboard", {0, 250}, {800, 100}, 64);
  ui.Button(mainMenu, "OnPlay", "Play", {0, 110}, "OnPlay", std::nullopt, {320, 90});
  ui.Button(mainMenu, "OnHowToPlay", "How to play", {0, 10}, "OnHowToPlay");
  ui.Button(mainMenu, "Dailyreward", "Daily reward", {0, -70}, "Dailyreward");
  ui.Button(mainMenu, "forQuit", "Quit", {0, -150}, "forQuit");
  ui.Button(mainMenu, "SettingbtnFn", "Settings", {-520, 290}, "SettingbtnFn", std::nullopt, {200, 60});
  ui.Button(mainMenu, "Privacyfunction", "Privacy", {-520, 220}, "Privacyfunction", std::nullopt, {200, 60});
  const char* links[][2] = {{"OnMoreApps", "More apps"},
                            {"OnLikeUs", "Like us"},
                            {"_OKRate", "Rate"},
                            {"_OKShare", "Share"},
                            {"_OKMore", "Our page"}};
  for (int i = 0; i < 5; ++i)
    ui.Button(mainMenu, links[i][0], links[i][1], {-440.0f + 220.0f * static_cast<float>(i), -290}, links[i][0],
              std::nullopt, {200, 60});

  // ---- how to play ----
  GameObject& howTo = ui.Panel(root, "howToPlayObj");
  gui.howToPlayObj = &howTo;
  ui.Label(howTo, "HowToPlayText",
           "Drag the throttle up to go, press brake to slow down, throw the junction lever where the track "
           "splits, mind the signals, and stop at the station so all six passengers can board.",
           {0, 60}, {1000, 300}, 28);
  ui.Button(howTo, "menu", "Back", {0, -250}, "menu");

  // ---- garage ----
  GameObject& garage = ui.Panel(root, "SelectTrain", vec4(0.08f, 0.10f, 0.16f, 0.35f));
  gui.SelectTrain = &garage;
  ui.Label(garage, "GarageTitle", "Choose your train", {0, 300}, {800, 70}, 44);
  gui.TrainMenuMinus = &ui.Button(garage, "TrainMenuMinus", "<", {-540, 0}, "TrainMinus", std::nullopt, {100, 100});
  gui.TrainMenuPlus = &ui.Button(garage, "TrainMenuPlus", ">", {540, 0}, "TrainPlus", std::nullopt, {100, 100});
  // A button, and price overlays for a train that costs something, for every row of the train table.
  for (const TrainRow& t : TrainRows()) {
    const std::string op = t.number <= 4 ? "SelectTrain" + std::to_string(t.number) : "ChooseTrain";
    const std::optional<int> arg = t.number <= 4 ? std::nullopt : std::optional<int>(t.number);
    GameObject& b = ui.Button(garage, "Train" + std::to_string(t.number), "Select", {0, -260}, op.c_str(), arg, {300, 80});
    b.GetComponent<engine::Button>()->interactable = t.number == 1;  // bought trains are made interactable
    b.SetActive(false);
    gui.SelectButton(t.number) = &b;
    if (t.overlays.empty()) continue;
    const std::string suffix(t.overlays);
    const std::string text =
        "Buy for " + std::to_string(t.price) + (t.currency == Currency::Gems ? " gems" : " coins");
    GameObject& lock = ui.Cover(garage, "lock" + suffix, "Locked", {0, 215}, {220, 70});
    GameObject& select = ui.Cover(garage, "select" + suffix, "Not bought", {0, -260}, {300, 80});
    GameObject& buy = ui.Button(garage, "buy" + suffix, text, {0, -170}, "selectbutton", t.price, {340, 70});
    for (GameObject* g : {&lock, &select, &buy}) g->SetActive(false);
    gui.TrainField("lock" + suffix) = &lock;
    gui.TrainField("select" + suffix) = &select;
    gui.TrainField("buy" + suffix) = &buy;
  }
  ui.Button(garage, "menu", "Main menu", {-520, 300}, "menu", std::nullopt, {200, 60});
  // Videos for coins and gems, for a player short of the next train.
  auto& videoOffers = garage.AddComponent<RewardedVideoOffers>();
  videoOffers.Rewarded_Coins = &ui.ButtonOf(videoOffers, garage, "Rewarded_Coins", "Video: +50 coins", {-440, -300},
                                            "coins_bundle_rew", std::nullopt, {300, 64});
  videoOffers.Rewarded_Gems = &ui.ButtonOf(videoOffers, garage, "Rewarded_Gems", "Video: +5 gems", {440, -300},
                                           "Gems_bundle_rew", std::nullopt, {300, 64});

  // ---- levels panel and the mission panels ----
  GameObject& levels = ui.Panel(root, "levelsObj");
  gui.levelsObj = &levels;
  ui.Label(levels, "LevelsTitle", "Choose a level", {0, 290}, {800, 70}, 44);
  // A button for every row of the level table (Level1 ... Level10 have operations of their own), with its
  // lock image over it.
  for (const LevelRow& row : LevelRows()) {
    const int i = row.number - 1;
    const std::string name = "Level" + std::to_string(row.number);
    const bool own = row.number <= 10;
    ui.Button(levels, name, std::to_string(row.number), LevelSlot(i), own ? name.c_str() : "PlayLevel",
              own ? std::nullopt : std::optional<int>(row.number), {180, 120});
  }
  for (const LevelRow& row : LevelRows())
    if (!row.lockImage.empty())
      gui.LockImage(row.lockImage) = &ui.Cover(levels, std::string(row.lockImage), "Locked", LevelSlot(row.number - 1), {180, 120});
  ui.Button(levels, "menu_modeSelection", "Garage", {-200, -280}, "menu_modeSelection");
  ui.Button(levels, "menu", "Main menu", {200, -280}, "menu");

  GUIManager::Object* missions[] = {&gui.SelectLevel1, &gui.SelectLevel2, &gui.SelectLevel3};
  const int firstLevel[] = {1, 4, 7}, lastLevel[] = {3, 6, 10};
  for (int m = 0; m < 3; ++m) {
    GameObject& panel = ui.Panel(root, "SelectLevel" + std::to_string(m + 1));
    *missions[m] = &panel;
    ui.Label(panel, "MissionTitle", "Mission " + std::to_string(m + 1), {0, 290}, {800, 70}, 44);
    for (int n = firstLevel[m]; n <= lastLevel[m]; ++n) {
      const std::string op = "Level" + std::to_string(n);
      ui.Button(panel, op, std::to_string(n), LevelSlot(n - firstLevel[m]), op.c_str(), std::nullopt, {180, 120});
    }
    ui.Button(panel, "levelcancel", "Back", {-200, -280}, "levelcancel");
    ui.Button(panel, "missioncancel", "Garage", {200, -280}, "missioncancel");
  }

  // ---- panels over a level ----
  GameObject& pausePanel = ui.Panel(root, "pauseObj");
  gui.pauseObj = &pausePanel;
  ui.Label(pausePanel, "PauseTitle", "Paused", {0, 220}, {800, 80}, 56);
  ui.Button(pausePanel, "OnResume", "Resume", {0, 80}, "OnResume");
  ui.Button(pausePanel, "OnRestart", "Restart", {0, -10}, "OnRestart");
  ui.Button(pausePanel, "OnMainMenu", "Main menu", {0, -100}, "OnMainMenu");

  GameObject& over = ui.Panel(root, "gameOverObj");
  gui.gameOverObj = &over;
  ui.Label(over, "GameOverTitle", "Game over", {0, 220}, {800, 80}, 56);
  ui.Button(over, "OnRestart", "Restart", {0, 40}, "OnRestart");
  ui.Button(over, "OnMainMenu", "Main menu", {0, -50}, "OnMainMenu");

  GameObject& complete = ui.Panel(root, "levelCompleteObj");
  gui.levelCompleteObj = &complete;
  ui.Label(complete, "LevelCompleteTitle", "Level complete", {0, 220}, {800, 80}, 56);
  ui.Button(complete, "OnNextLevel", "Next level", {0, 80}, "OnNextLevel");
  ui.Button(complete, "OnRestart", "Restart", {0, -10}, "OnRestart");
  ui.Button(complete, "OnMainMenu", "Main menu", {0, -100}, "OnMainMenu");

  GameObject& quit = ui.Panel(root, "quitObj");
  gui.quitObj = &quit;
  ui.Label(quit, "QuitQuestion", "Leave the game?", {0, 120}, {800, 80}, 48);
  ui.Button(quit, "Quit", "Yes", {-160, -40}, "Quit", std::nullopt, {220, 70});
  ui.Button(quit, "OnNoQuit", "No", {160, -40}, "OnNoQuit", std::nullopt, {220, 70});

  // ---- balances, shown on the menu screens ----
  GameObject& balances = ui.Rect(root, "CoinsGemsHide", {-20, -20}, {360, 60}, {1.0f, 1.0f});
  balances.GetComponent<engine::RectTransform>()->pivot = {1.0f, 1.0f};
  gui.CoinsGemsHide = &balances;
  ui.Label(balances, "CoinsCaption", "Coins", {-130, 0}, {80, 50}, 20);
  gui.totalscore = &ui.Label(balances, "totalscore", "0", {-50, 0}, {100, 50}, 28);
  ui.Label(balances, "GemsCaption", "Gems", {50, 0}, {80, 50}, 20);
  gui.totalgems = &ui.Label(balances, "totalgems", "0", {130, 0}, {100, 50}, 28);

  // ---- overlays and messages ----
  GameObject& settings = ui.Panel(root, "settingpanel", kOverlay);
  gui.settingpanel = &settings;
  ui.Label(settings, "SettingsTitle", "Settings", {0, 250}, {800, 80}, 48);
  // Each switch is two faces in one place; the sound manager shows the one for the stored value
  // (SoundOnTick while effects are muted: pressing it turns them on).
  auto& switches = root.AddComponent<SoundSwitches>();
  switches.SoundOnTick = &ui.ButtonOf(switches, settings, "SoundOnTick", "Sound: off", {0, 80}, "SoundOFF");
  switches.SoundOfTick = &ui.ButtonOf(switches, settings, "SoundOfTick", "Sound: on", {0, 80}, "SoundON");
  switches.MusicOnTick = &ui.ButtonOf(switches, settings, "MusicOnTick", "Music: off", {0, -40}, "MusicOFF");
  switches.MusicOfTick = &ui.ButtonOf(switches, settings, "MusicOfTick", "Music: on", {0, -40}, "MusicON");
  ui.Button(settings, "SettingbtnCloseFn", "Close", {0, -250}, "SettingbtnCloseFn");

  GameObject& privacy = ui.Panel(root, "PrivacyPanel", kOverlay);
  gui.PrivacyPanel = &privacy;
  ui.Label(privacy, "PrivacyTitle", "Privacy", {0, 250}, {800, 80}, 48);
  ui.Label(privacy, "PrivacyText", "Your progress stays on this device.", {0, 100}, {900, 60}, 28);
  ui.Button(privacy, "_z_Privacylink", "Privacy policy", {0, -40}, "_z_Privacylink", std::nullopt, {320, 64});
  ui.Button(privacy, "PrivacyCrossBtnfunction", "Close", {0, -250}, "PrivacyCrossBtnfunction");

  GameObject& wheel = ui.Panel(root, "SpinWheelpanel", kOverlay);
  gui.SpinWheelpanel = &wheel;
  ui.Label(wheel, "SpinWheelTitle", "Daily reward", {0, 290}, {800, 80}, 48);
  ui.Button(wheel, "SpinWheelpanelCross", "Close", {520, 290}, "SpinWheelpanelCross", std::nullopt, {160, 60});
  // The wheel turns on a motor about its pivot; its drawn angle is where it stops.
  auto& spinner = wheel.AddComponent<SpinningWheel>();
  GameObject& pivot = ui.Rect(wheel, "PivotPoint", {0, 10}, {10, 10});
  GameObject& disc = ui.Box(pivot, "Wheel", {0, 0}, {420, 420}, vec4(0.85f, 0.35f, 0.25f, 1.0f));
  disc.GetComponent<engine::Image>()->sprite = "wheel";
  disc.GetComponent<engine::Image>()->raycastTarget = false;
  auto& joint = pivot.AddComponent<physics2d::WheelJoint2D>();
  joint.connectedBody = &disc;
  ui.Box(wheel, "WheelPointer", {0, 240}, {24, 50}, kMarker);
  spinner.spinWheelPanel = &wheel;
  spinner.pivotPoint = &pivot;
  spinner.wheel = &disc;
  spinner.rewardLabel = &ui.Label(wheel, "RewardLabel", "", {-420, -120}, {360, 60}, 30);
  spinner.timerLabel = &ui.Label(wheel, "TimerLabel", "", {420, -120}, {360, 60}, 30);
  spinner.spinButton = &ui.ButtonOf(spinner, wheel, "SpinButton", "Spin", {0, -260}, "SpinButton", std::nullopt, {240, 70});
  GameObject& claim =
      ui.ButtonOf(spinner, wheel, "ClaimRewardButton", "Claim", {300, -260}, "ClaimReward", std::nullopt, {240, 70});
  claim.SetActive(false);
  spinner.claimRewardButton = &claim;

  GameObject& cash = ui.Box(root, "cashnotenoughpanel", {0, 0}, {640, 300}, kOverlay);
  cash.SetActive(false);
  gui.cashnotenoughpanel = &cash;
  ui.Label(cash, "CashText", "Not enough coins or gems", {0, 60}, {600, 60}, 30);
  ui.Button(cash, "closecasherrorpanel", "OK", {0, -80}, "closecasherrorpanel", std::nullopt, {200, 64});

  GameObject& video = ui.Box(root, "watchvideoerrorpanel", {0, 0}, {640, 300}, kOverlay);
  video.SetActive(false);
  gui.watchvideoerrorpanel = &video;
  ui.Label(video, "VideoErrorText", "No video to watch right now", {0, 60}, {600, 60}, 30);
  ui.Button(video, "cancelWatchVideo", "OK", {0, -80}, "cancelWatchVideo", std::nullopt, {200, 64});

  GameObject& loading = ui.Panel(root, "loadingscreen", vec4(0.02f, 0.02f, 0.05f, 1.0f));
  gui.loadingscreen = &loading;
  ui.Label(loading, "LoadingText", "Loading...", {0, 0}, {600, 80}, 48);
  AddLoadingBar(w, loading);

  return root;
}

}  // namespace content
