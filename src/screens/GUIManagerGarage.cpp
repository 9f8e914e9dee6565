// The train garage: the arrows through the show models, buying the trains that cost something, picking
// the train. What each train costs, where its price is shown and which model shows it come from its row in
// the train table.
#include <algorithm>
#include <string>

#include "platform/engine/UI.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "progress/LevelTable.h"
#include "progress/SceneIndex.h"
#include "screens/GUIManager.h"
#include "screens/ScreenCalls.h"

using namespace screens;

namespace {
using Field = GUIManager::Object GUIManager::*;
struct NamedField {
  std::string_view name;
  Field field;
};
constexpr NamedField kTrainFields[] = {
    {"YellowTrain", &GUIManager::YellowTrain}, {"BlueTran", &GUIManager::BlueTran},
    {"OrangeTran", &GUIManager::OrangeTran},   {"GreenTrain", &GUIManager::GreenTrain},
    {"buy15k", &GUIManager::buy15k},           {"lock15k", &GUIManager::lock15k},
    {"select15k", &GUIManager::select15k},     {"buy20k", &GUIManager::buy20k},
    {"lock20k", &GUIManager::lock20k},         {"select20k", &GUIManager::select20k},
    {"buy25k", &GUIManager::buy25k},           {"lock25k", &GUIManager::lock25k},
    {"select25k", &GUIManager::select25k},     {"Train1", &GUIManager::Train1},
    {"Train2", &GUIManager::Train2},           {"Train3", &GUIManager::Train3},
    {"Train4", &GUIManager::Train4},
};

std::string_view BalanceKey(Currency c) { return c == Currency::Gems ? "totalgems" : "totalscore"; }

void SetState(MainStates state) {
  if (auto game = GameManager::Instance()) game->mainstate = state;
}
}  // namespace

GUIManager::Object& GUIManager::TrainField(std::string_view field) {
  for (const NamedField& f : kTrainFields)
    if (f.name == field) return this->*f.field;
  if (auto it = extraTrainFields_.find(field); it != extraTrainFields_.end()) return it->second;
  return extraTrainFields_[std::string(field)];
}

GUIManager::Object& GUIManager::SelectButton(int train) { return TrainField("Train" + std::to_string(train)); }

void GUIManager::ShowOverlaysOf(int train) {
  for (const TrainRow& t : TrainRows()) {
    if (t.overlays.empty()) continue;
    for (const char* kind : {"buy", "lock", "select"}) SetShown(TrainField(kind + std::string(t.overlays)), t.number == train);
  }
}

// The arrows never test the bounds: the previous arrow is off at the first train and the next arrow at
// the last.
void GUIManager::TrainPlus() {
  ++TainMenuNumber;
  const int last = TrainCount();
  if (TainMenuNumber == 1) {
    ShowModel(1);
    ShowOverlaysOf(0);
  } else if (TainMenuNumber == last) {
    engine::Debug::Log("when train no " + std::to_string(last) + " clicked");
    ShowModel(last);
    SetInteractable(TrainMenuPlus, false);
    SetInteractable(TrainMenuMinus, true);
    ShowOverlaysOf(last);
  } else if (TainMenuNumber > 1 && TainMenuNumber < last) {
    ShowModel(TainMenuNumber);
    ShowOverlaysOf(TainMenuNumber);
    SetInteractable(TrainMenuMinus, true);
  }
}

void GUIManager::TrainMinus() {
  --TainMenuNumber;
  if (TainMenuNumber == 1) {
    ShowModel(1);
    SetInteractable(TrainMenuPlus, true);
    SetInteractable(TrainMenuMinus, false);
    ShowOverlaysOf(0);
  } else if (TainMenuNumber > 1 && TainMenuNumber < TrainCount()) {
    ShowModel(TainMenuNumber);
    SetInteractable(TrainMenuPlus, true);
    ShowOverlaysOf(TainMenuNumber);
  }
}

void GUIManager::selectbutton(int price) {
  const auto rows = TrainRows();
  const auto t = std::find_if(rows.begin(), rows.end(),
                              [price](const TrainRow& r) { return r.currency != Currency::Free && r.price == price; });
  if (t == rows.end()) return;  // another price changes nothing
  auto& store = engine::Prefs();
  const std::string_view balanceKey = BalanceKey(t->currency);
  const std::int32_t balance = store.GetInt(balanceKey);
  if (balance < price) {
    Show(cashnotenoughpanel);
    return;
  }
  store.SetInt(balanceKey, balance - price);
  const auto& label = t->currency == Currency::Gems ? totalgems : totalscore;
  if (label) label->text = std::to_string(balance - price);
  store.SetInt(t->purchaseKey, 2);
}

void GUIManager::closecasherrorpanel() { Hide(cashnotenoughpanel); }

void GUIManager::ChooseTrain(int train) {
  if (!FindTrain(train)) {
    engine::Debug::Log("GUIManager: no train " + std::to_string(train) + " in the train table");
    return;
  }
  SelectedTrain = train;
  Show(levelsObj);
  Hide(SelectTrain);
  SetState(MainStates::LEVELS);
  SetFinishCamera(true);
  Interstitial();
}

void GUIManager::SelectTrain1() { ChooseTrain(1); }
void GUIManager::SelectTrain2() { ChooseTrain(2); }
void GUIManager::SelectTrain3() { ChooseTrain(3); }
void GUIManager::SelectTrain4() { ChooseTrain(4); }

void GUIManager::UpkeepPurchases() {
  const std::span<const TrainRow> rows = TrainRows();
  // A row's key is the same text as long as it is the same view of it.
  const auto stale = [&](std::size_t i) {
    return purchaseKeys_[i].text().data() != rows[i].purchaseKey.data() ||
           purchaseKeys_[i].text().size() != rows[i].purchaseKey.size();
  };
  bool fresh = purchaseKeys_.size() == rows.size();
  for (std::size_t i = 0; fresh && i < rows.size(); ++i) fresh = !stale(i);
  if (!fresh) {
    purchaseKeys_.clear();
    for (const TrainRow& t : rows) purchaseKeys_.push_back(prefs::Key::Runtime(t.purchaseKey));
  }
  auto& store = engine::Prefs();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TrainRow& t = rows[i];
    if (t.purchaseKey.empty() || store.GetInt(purchaseKeys_[i]) != 2) continue;
    if (!t.overlays.empty())
      for (const char* kind : {"buy", "lock", "select"}) Hide(TrainField(kind + std::string(t.overlays)));
    SetInteractable(SelectButton(t.number), true);
  }
}

void GUIManager::UpkeepGarageButton() {
  if (engine::SceneManager::GetActiveSceneIndex() != kMenuScene) return;
  // The show models belong to the menu scene: after a level they are new copies, all on show, until the
  // garage takes them over again with the train it had on show.
  const TrainRow* first = FindTrain(1);
  if (first && !TrainField(first->showModel) && engine::FindWithTag(first->showModelTag)) {
    FindTrainModels();
    ShowModel(TainMenuNumber);
  }
  if (!FindTrain(TainMenuNumber) || TainMenuNumber == oldtrainnumber) return;
  for (const TrainRow& t : TrainRows()) SetShown(SelectButton(t.number), t.number == TainMenuNumber);
  SetFinishCamera(false);
  oldtrainnumber = TainMenuNumber;
}
