/*
 * Turns trigger entries into an arrival count and, after a delay, into the level's payout.
 * OnTriggerEnter sorts entries by tag into group or staggered arrivals, and both raise the counter
 * kept in levelCompleteTrigger's station state. The sixth arrival lowers camera flags and
 * schedules levelComplete, which updates the saved balances before it calls the screen controller.
 */
#include "station/passengers.h"

#include <cstdint>
#include <string>

#include "platform/engine/Animation.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/LevelTable.h"
#include "progress/ScreenRequests.h"
#include "station/levelCompleteTrigger.h"
#include "util/Balance.h"

void passengers::Awake() { instance = this; }

// The value is shared, so any passenger starting zeroes it for all of them.
void passengers::Start() { levelscore = 0; }

bool passengers::GroupBoarding() {
  const LevelRow* row = FindLevel(shared.Choice.level);
  return row && row->boarding == Boarding::Group;
}

void passengers::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.gameObject().tag();
  if (tag == "walkAnimStop") {
    GroupArrival();
    return;
  }
  // "pass3" calls StaggeredArrival(3); "pass7" and longer tags are ignored. The size test comes
  // before tag[4] is read.
  if (tag.size() == 5 && tag.starts_with("pass") && tag[4] >= '1' && tag[4] <= '6') StaggeredArrival(tag[4] - '0');
}

void passengers::GroupArrival() {
  if (!GroupBoarding()) return;
  ++levelCompleteTrigger::counter;
  gameObject().SetActive(false);
  if (levelCompleteTrigger::counter == 6) {
    // Flags count from 1, so these are indexes 0, 2, 4 and 6.
    for (int flag : {1, 3, 5, 7}) levelCompleteTrigger::camLerpP[flag - 1] = false;
    ScheduleCompletion();
  }
}

// Passenger k - 1 has reached its place.
void passengers::StaggeredArrival(int k) {
  ++levelCompleteTrigger::counter;
  if (k == 2) {
    if (engine::GameObject* group = engine::FindWithTag("Passengers"); group && group->transform().childCount() > 1)
      if (auto* animator = group->transform().GetChild(1).gameObject().GetComponent<engine::Animator>())
        animator->SetInteger("malewalk", 2);
  }
  // Tag "pass2" lowers pass[1], which ends that passenger's staggered walk in FixedUpdate.
  levelCompleteTrigger::pass[k - 1] = false;
  if (levelCompleteTrigger::counter == 6) {
    for (int flag : {2, 4, 6, 8}) levelCompleteTrigger::camLerpP[flag - 1] = false;
    ScheduleCompletion();
  }
  if (levelCompleteTrigger::counter == 12) {
    levelCompleteTrigger::camLerpP[9 - 1] = false;
    ScheduleCompletion();
  }
}

void passengers::ScheduleCompletion() {
  Invoke("levelComplete", kCompletionDelay);
  // levelscore already reads 1500 during the delay; the saved balances change only in
  // levelComplete.
  levelscore = kLevelCoins;
}

void passengers::levelComplete() {
  levelscore = kLevelCoins;
  LevelGems = kLevelGems;
  auto& store = engine::Prefs();
  // A balance that was never stored counts as 0.
  store.SetInt("totalscore", AddBalance(store.GetInt("totalscore", 0), levelscore));
  store.SetInt("totalgems", AddBalance(store.GetInt("totalgems", 0), LevelGems));
  // The reward is stored even when no screen controller is registered.
  if (auto gui = ScreenRequests::Instance()) gui->LevelComplete();
}

std::span<const engine::Operation> passengers::Operations() const {
  static constexpr engine::Operation ops[] = {engine::Op<&passengers::levelComplete>("levelComplete")};
  return ops;
}
