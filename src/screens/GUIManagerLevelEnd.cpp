// The level-end operations of the screen controller, called by the crash trigger and the level reward.
#include "driving/TrainManager.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "rewards/AdvertCalls.h"
#include "screens/GUIManager.h"

namespace {
constexpr int kGameplayScene = 2;

// One unlock rule: when the selector field holds `value`, `stored` is written under `key`. With
// level1 at 3, the third row writes 4 under "levellocked4".
struct Unlock {
  int GUIManager::*selector;
  int value;
  prefs::Key key;
  int stored;
};
// Each row is tested on its own, in this order.
constexpr Unlock kUnlocks[] = {
    {&GUIManager::level1, 1, "levellocked2", 2}, {&GUIManager::level1, 2, "levellocked3", 3},
    {&GUIManager::level1, 3, "levellocked4", 4}, {&GUIManager::level1, 4, "levellocked5", 5},
    {&GUIManager::level1, 5, "levellocked6", 6}, {&GUIManager::level1, 6, "levellocked7", 7},
    {&GUIManager::level1, 7, "levellocked8", 8}, {&GUIManager::level3, 2, "levellocked9", 9},
};

void SetState(MainStates state) {
  if (auto manager = GameManager::Instance()) manager->mainstate = state;
}

void BannerAndVideo() {
  // Without a current AdvertCalls both adverts are skipped and the level still ends normally.
  if (AdvertCalls* ads = AdvertCalls::Current()) {
    ads->_Rect_Bottom("show");
    ads->ShowVideoOrInterstitial();
  }
}
}  // namespace

void GUIManager::LevelComplete() {
  TrainManager::t = 0.0f;
  mainMeeeeoow = true;
  // The search does not stop at a match: with level1 at 7 and level3 at 2, both "levellocked8" and
  // "levellocked9" are written.
  if (engine::SceneManager::GetActiveSceneIndex() == kGameplayScene)
    for (const Unlock& u : kUnlocks)
      if (this->*u.selector == u.value) engine::Prefs().SetInt(u.key, u.stored);
  SetState(MainStates::LEVELCOMPLETE);
  // Set here as well as in UpkeepPanels, so the hold starts at once instead of waiting for the
  // next upkeep pass.
  pause = true;
  BannerAndVideo();
}

void GUIManager::GameOver() {
  TrainManager::t = 0.0f;
  SetState(MainStates::GAMEOVER);
  BannerAndVideo();
  pause = true;
}
