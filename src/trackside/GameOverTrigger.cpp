/*
 * Turns a collision into a delayed game over. OnTriggerEnter brakes, arms the countdown, places
 * the blast and halts the passengers; Update runs the countdown, then publishes the cause and
 * requests the screen. The level's boarding kind decides which station flags are cleared.
 */
#include "trackside/GameOverTrigger.h"

#include "driving/TrainManager.h"
#include "platform/engine/Animation.h"
#include "progress/LevelTable.h"
#include "progress/ScreenRequests.h"
#include "station/levelCompleteTrigger.h"
#include "station/passengers.h"
#include "util/SceneRefs.h"

namespace {
// A child index past the end, or a child without an animator, is skipped, so a smaller group is
// accepted.
void SetWalk(engine::GameObject& group, int child, const char* parameter, int value) {
  if (child >= group.transform().childCount()) return;
  if (auto* animator = group.transform().GetChild(child).gameObject().GetComponent<engine::Animator>())
    animator->SetInteger(parameter, value);
}
}  // namespace

void GameOverTrigger::Awake() {
  instance = this;
  CrashFlags::instance = this;
}

void GameOverTrigger::Start() { timeDelay = kIdle; }

void GameOverTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player") && !other.CompareTag("Respawn")) return;
  TrainManager::Brake = true;
  timeDelay = kCountdown;
  // Without a target there is no place for the blast, but the countdown is already armed and the
  // passengers still stop.
  if (RefsSet(*this, {{"target", bool(target)}}))
    engine::Instantiate(Blast, target->transform().position(), target->transform().rotation());
  StopPassengers();
}

// Walk value 2 stops the passengers' walking animations; the cleared flags stop them moving.
void GameOverTrigger::StopPassengers() {
  engine::GameObject* group = engine::FindWithTag("Passengers");
  if (!group) return;
  SetWalk(*group, 0, "walk", 2);
  for (int k = 1; k <= 4; ++k) SetWalk(*group, k, "malewalk", 2);
  SetWalk(*group, 5, "walk", 2);
  const LevelRow* row = FindLevel(shared.Choice.level);
  if (!row) return;
  if (row->boarding == Boarding::Group)
    levelCompleteTrigger::walkBool = false;
  else if (row->boarding == Boarding::Staggered)
    levelCompleteTrigger::pass.fill(false);
}

void GameOverTrigger::Update() {
  // The idle value 10 fails this test, so time runs only after an entry. With frames of 0.2 s, 0.5
  // goes to 0.3, 0.1 and -0.1, and the third frame ends it.
  if (timeDelay <= kCountdown) timeDelay -= engine::Time::deltaTime();
  if (timeDelay <= 0.0f) {
    TrainManager::Brake = true;
    cause = what;
    if (auto gui = ScreenRequests::Instance()) gui->GameOver();
    // Back to idle, so one countdown makes one request.
    timeDelay = kIdle;
  }
}
