// The train garage: the arrows through the four show models, buying trains 2 to 4, picking the train.
#include <algorithm>
#include <array>

#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
using Field = GUIManager::Object GUIManager::*;
struct Purchase {
  int train;
  int price;
  prefs::Key balance, bought;  // bought holds 2 once the train is paid for
  Field buy, lock, select;
};
constexpr std::array<Purchase, 3> kPurchases{{
    {2, 3000, "totalscore", "train15kbuy", &GUIManager::buy15k, &GUIManager::lock15k, &GUIManager::select15k},
    {3, 6000, "totalscore", "train20kbuy", &GUIManager::buy20k, &GUIManager::lock20k, &GUIManager::select20k},
    {4, 250, "totalgems", "train25kbuy", &GUIManager::buy25k, &GUIManager::lock25k, &GUIManager::select25k},
}};

void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}
}  // namespace

void GUIManager::ShowOverlaysOf(int train) {
  for (const Purchase& p : kPurchases)
    for (Field f : {p.buy, p.lock, p.select}) SetShown(this->*f, p.train == train);
}

// The arrows never test the bounds: the previous arrow is off at train 1 and the next arrow at train 4.
void GUIManager::TrainPlus() {
  ++TainMenuNumber;
  switch (TainMenuNumber) {
    case 1:
      ShowModel(1);
      ShowOverlaysOf(0);
      break;
    case 4:
      engine::Debug::Log("when train no 4 clicked");
      ShowModel(4);
      SetInteractable(TrainMenuPlus, false);
      SetInteractable(TrainMenuMinus, true);
      ShowOverlaysOf(4);
      break;
    case 2:
    case 3:
      ShowModel(TainMenuNumber);
      ShowOverlaysOf(TainMenuNumber);
      SetInteractable(TrainMenuMinus, true);
      break;
    default:
      break;
  }
}

void GUIManager::TrainMinus() {
  --TainMenuNumber;
  switch (TainMenuNumber) {
    case 1:
      ShowModel(1);
      SetInteractable(TrainMenuPlus, true);
      SetInteractable(TrainMenuMinus, false);
      ShowOverlaysOf(0);
      break;
    case 3:
    case 2:
      ShowModel(TainMenuNumber);
      SetInteractable(TrainMenuPlus, true);
      ShowOverlaysOf(TainMenuNumber);
      break;
    default:
      break;
  }
}

void GUIManager::selectbutton(int price) {
  const auto* p =
      std::find_if(kPurchases.begin(), kPurchases.end(), [price](const Purchase& q) { return q.price == price; });
  if (p == kPurchases.end()) return;  // another price changes nothing
  auto& store = engine::Prefs();
  const std::int32_t balance = store.GetInt(p->balance);
  if (balance < price) {
    Show(cashnotenoughpanel);
    return;
  }
  store.SetInt(p->balance, balance - price);
  const auto& label = p->balance.text() == "totalgems" ? totalgems : totalscore;
  if (label) label->text = std::to_string(balance - price);
  store.SetInt(p->bought, 2);
}

void GUIManager::closecasherrorpanel() { Hide(cashnotenoughpanel); }

namespace {
void Pick(GUIManager& gui, int train) {
  gui.SelectedTrain = train;
  Show(gui.levelsObj);
  Hide(gui.SelectTrain);
  SetState(MainStates::LEVELS);
  SetFinishCamera(true);
  Interstitial();
}
}  // namespace

void GUIManager::SelectTrain1() { Pick(*this, 1); }
void GUIManager::SelectTrain2() { Pick(*this, 2); }
void GUIManager::SelectTrain3() { Pick(*this, 3); }
void GUIManager::SelectTrain4() { Pick(*this, 4); }

void GUIManager::UpkeepPurchases() {
  static constexpr std::array<Field, 3> kSelect{&GUIManager::Train2, &GUIManager::Train3, &GUIManager::Train4};
  for (std::size_t i = 0; i < kPurchases.size(); ++i) {
    const Purchase& p = kPurchases[i];
    if (engine::Prefs().GetInt(p.bought) != 2) continue;
    for (Field f : {p.buy, p.lock, p.select}) Hide(this->*f);
    SetInteractable(this->*kSelect[i], true);
  }
}

void GUIManager::UpkeepGarageButton() {
  if (engine::SceneManager::GetActiveSceneIndex() != kMenuScene) return;
  // The show models belong to the menu scene: after a level they are new copies, all on show, until the
  // garage takes them over again with the train it had on show.
  if (!YellowTrain && engine::FindWithTag("1stTrain")) {
    FindTrainModels();
    ShowModel(TainMenuNumber);
  }
  if (TainMenuNumber < 1 || TainMenuNumber > 4 || TainMenuNumber == oldtrainnumber) return;
  const Object* buttons[] = {&Train1, &Train2, &Train3, &Train4};
  for (int i = 0; i < 4; ++i) SetShown(*buttons[i], i + 1 == TainMenuNumber);
  SetFinishCamera(false);
  oldtrainnumber = TainMenuNumber;
}
