/*
 * Turns button presses and one trigger zone into changes of the state the train's driver works
 * from. The brake methods write the shared brake flag, and both a brake press and the zone zero
 * TrainManager::t, which TrainManager reads in its own steps. Pause and resume switch the player's
 * followers directly, while the remaining buttons load scenes by build index.
 */
#include "driving/GameOver.h"

#include "driving/SplineController.h"
#include "driving/TrainManager.h"
#include "platform/engine/Audio.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/SceneIndex.h"

namespace {
// The other trains run on SplineController1, which is not derived from SplineController, so this
// leaves them running.
void EnableFollowers(bool enabled) {
  for (SplineController* f : engine::Active<SplineController>()) f->SetEnabled(enabled);
}
}  // namespace

void GameOver::Awake() {
  brake = false;
  auto& store = engine::Prefs();
  // Sound is paused only when a stored value is 0; with no stored choice it plays.
  engine::AudioListener::SetPause(store.HasKey("Soundonoff") && store.GetInt("Soundonoff") == 0);
  engine::Time::SetTimeScale(1.0f);
}

void GameOver::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("MyTrain")) return;
  // The driver multiplies the band's target by t, clamped to 0 to 1, so zeroing it makes the speed
  // climb again from near nothing.
  TrainManager::t = 0.0f;
  if (SpeedSlider) SpeedSlider->SetValue(1.0f);
  engine::Debug::Log("Aye Aye Mazay");
}

void GameOver::Break() {
  // TrainManager::Update acts on this flag every frame and clears it itself once Speed is 0, so it
  // can drop before the button is released.
  brake = true;
  TrainManager::t = 0.0f;
  engine::Debug::Log("I have been Pressed");
}

void GameOver::NoBreak() {
  brake = false;
  engine::Debug::Log("I have been Released");
}

void GameOver::PauseButton() {
  EnableFollowers(false);
  if (auto* source = GetComponent<engine::AudioSource>()) source->Stop();
}

void GameOver::ReumeButton() {
  EnableFollowers(true);
  if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
  engine::Time::SetTimeScale(1.0f);
}

void GameOver::RestarttButton() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveSceneIndex()); }

void GameOver::Retry() { RestarttButton(); }

void GameOver::menu() { engine::SceneManager::LoadScene(kSplashScene); }

void GameOver::next() {
  const int current = engine::SceneManager::GetActiveSceneIndex();
  // Build indices start at 0: with six scenes the last is 5, following becomes 6, and that reaches
  // the count.
  const int following = current + 1;
  // The gameplay scene is the last one built, so its "next" is the menu, as for scene 3.
  engine::SceneManager::LoadScene(current == 3 || following >= engine::SceneManager::sceneCountInBuildSettings()
                                      ? kMenuScene
                                      : following);
}

std::span<const engine::Operation> GameOver::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&GameOver::Break>("Break"),
      engine::Op<&GameOver::NoBreak>("NoBreak"),
      engine::Op<&GameOver::PauseButton>("PauseButton"),
      engine::Op<&GameOver::ReumeButton>("ReumeButton"),
      engine::Op<&GameOver::RestarttButton>("RestarttButton"),
      engine::Op<&GameOver::Retry>("Retry"),
      engine::Op<&GameOver::menu>("menu"),
      engine::Op<&GameOver::next>("next"),
  };
  return ops;
}
