/*
 * Plays a run through the world's input and writes down what came of it. Press, SetSlider, Key and
 * Apply feed input in, and Frame then steps the world once and compares scene, state and balances
 * with the values it last noted. EnterLevel strings presses and Until waits together to reach a
 * level, and from there on Frame also records the input events. Note gathers the transcript lines,
 * which Transcript joins and hashes.
 */
#include "SimSession.h"

#include <cstdio>

#include "platform/ads/AdServices.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"
#include "screens/GUIManager.h"

namespace {

// Bytes are taken as unsigned char, so those above 127 hash alike whether plain char is signed or
// not. The buffer holds 16 digits and the closing zero, and short values are padded with zeros.
std::string Hash(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}
}  // namespace

// An object without a RectTransform is treated as if it were not there, since it is no widget.
engine::GameObject* SimSession::Widget(const std::string& name) {
  engine::GameObject* o = world_.Find(name);
  if (!o || !o->GetComponent<engine::RectTransform>()) {
    Note("no active widget named " + name);
    return nullptr;
  }
  return o;
}

bool SimSession::Press(const std::string& widget) {
  engine::GameObject* o = Widget(widget);
  if (!o) return false;
  // Noted before the click, so the press stands above whatever follows from it in the transcript.
  Note("press " + widget);
  world_.input().Click(*o);
  return true;
}

bool SimSession::SetSlider(const std::string& widget, float value) {
  engine::GameObject* o = Widget(widget);
  auto* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
  if (!slider) return false;
  world_.input().DragSlider(*slider, value);
  Note("slider " + widget + " " + Exact(value));
  return true;
}

void SimSession::Key(engine::Key key, bool down) {
  if (down)
    world_.input().PressKey(key);
  else
    world_.input().ReleaseKey(key);
  Note("key " + std::string(engine::KeyName(key)) + (down ? " down" : " up"));
}

// The results of Press and SetSlider are dropped, so a step that finds no widget does not stop the
// run. Pointer steps go straight to the input and add no transcript line.
void SimSession::Apply(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::Press: Press(step.widget); break;
    case ScriptStep::Kind::Slider: SetSlider(step.widget, step.value); break;
    case ScriptStep::Kind::KeyDown: Key(step.key, true); break;
    case ScriptStep::Kind::KeyUp: Key(step.key, false); break;
    case ScriptStep::Kind::PointerDown: world_.input().PointerDown(step.pos, step.pointer); break;
    case ScriptStep::Kind::PointerMove: world_.input().PointerMove(step.pos, step.pointer); break;
    case ScriptStep::Kind::PointerUp: world_.input().PointerUp(step.pos, step.pointer); break;
  }
}

void SimSession::Frame() {
  // Whatever queued this frame's input (a script, the autopilot) is recorded as what reached the engine.
  if (levelFrame_ >= 0)
    for (const engine::InputEvent& e : world_.input().queued()) recorded_.push_back(StepOf(e, levelFrame_));
  if (runFrame)
    runFrame(dt_);
  else
    world_.Frame(dt_);
  // Runs after the world's frame, so it sees an advert that this frame put up.
  ads::WatchOfflineCards();  // nobody is at the screen to close an advert
  if (levelFrame_ >= 0) ++levelFrame_;
  // Noted when they change; the text is made only then.
  if (sceneIndex_ != world_.sceneIndex() || world_.sceneName() != sceneName_) {
    sceneIndex_ = world_.sceneIndex();
    sceneName_ = world_.sceneName();
    const std::string scene = std::to_string(*sceneIndex_) + " " + sceneName_;
    if (scene != scene_) Note("scene " + (scene_ = scene));
  }
  // The manager is looked up afresh each frame, because it may be missing; the transcript then
  // says "none", where state() answers LOADING.
  GameManager* manager = GameManager::Instance().get();
  const char* state = manager ? ToString(manager->mainstate) : "none";
  if (state_ != state) Note("state " + (state_ = state));
  // Both remembered balances start at -1, so a first balance of 0 is noted too. The assignments
  // inside the Note calls update them for the next frame.
  const std::int32_t coins = world_.prefs().GetInt("totalscore", 0), gems = world_.prefs().GetInt("totalgems", 0);
  if (coins != coins_) Note("totalscore " + std::to_string(coins_ = coins));
  if (gems != gems_) Note("totalgems " + std::to_string(gems_ = gems));
}

// The condition is tested before the clock, so one that already holds runs no frame, and one that
// comes true on the last frame still counts. A quit request also ends the wait with false. The
// limit is in game time, not wall-clock time.
bool SimSession::Until(const std::function<bool()>& done, double seconds) {
  const double end = world_.time().time + seconds;
  while (!done()) {
    if (world_.time().time >= end || world_.quitRequested()) return false;
    Frame();
  }
  return true;
}

MainStates SimSession::state() {
  GameManager* manager = GameManager::Instance().get();
  return manager ? manager->mainstate : MainStates::LOADING;
}

std::string SimSession::EnterLevel(int level, int train) {
  world_.LoadSceneNow(0);
  if (!Until([&] { return world_.sceneIndex() == 1 && world_.Find("OnPlay"); }, 30))
    return "the menu did not come up after the splash";
  Press("OnPlay");
  if (!Until([&] { return world_.Find("TrainMenuPlus") != nullptr; }, 5)) return "the garage did not open";
  // The garage is taken to open on train 1, so train 3 needs two presses. Each gets its own frame
  // before the next.
  for (int i = 1; i < train; ++i) {
    Press("TrainMenuPlus");
    Frame();
  }
  const TrainRow* row = FindTrain(train);
  if (!row) return "no train " + std::to_string(train);
  const std::string select = "Train" + std::to_string(train);
  // Looked up again on each call, because buying can change the button. A missing object, a
  // missing Button and one that is not interactable all count as not selectable.
  auto selectable = [&] {
    auto* o = world_.Find(select);
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->interactable;
  };
  Frame();
  // Buying is tried only when the train cannot be selected yet and its row names an overlay.
  // Whether it worked is read from the select button afterwards, not from the press.
  if (!selectable() && !row->overlays.empty()) {
    Press("buy" + std::string(row->overlays));
    Frame();
    Frame();
  }
  if (!selectable())
    return "train " + std::to_string(train) + " is not bought, and the balance does not buy it";
  Press(select);
  if (!Until([&] { return world_.Find("levelsObj") != nullptr; }, 5)) return "the levels panel did not open";
  Frame();
  const LevelRow* levelRow = FindLevel(level);
  if (!levelRow) return "no level " + std::to_string(level);
  // The lock picture still being up is what marks a level as locked; a row without one is not
  // checked.
  if (!levelRow->lockImage.empty() && world_.Find(std::string(levelRow->lockImage)))
    return "level " + std::to_string(level) + " is locked: complete level " + std::to_string(level - 1) + " first";
  Press("Level" + std::to_string(level));
  // Both are required: the scene index alone would let the run begin before the game state is
  // GAME.
  if (!Until([&] { return world_.sceneIndex() == kGameplayScene && state() == MainStates::GAME; }, 30))
    return "level " + std::to_string(level) + " did not start";
  // Leaving -1 starts the recording, so the menu presses above are not in it and the level's first
  // frame is 0.
  levelFrame_ = 0;
  Note("level " + std::to_string(level) + " train " + std::to_string(train));
  return {};
}

// Each line starts with the game time to three decimals, as in "12.500 press OnPause".
void SimSession::Note(const std::string& line) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f ", world_.time().time);
  lines_.push_back(time + line);
}

// The hash covers every line above it with its newline, but not the hash line itself.
std::string SimSession::Transcript() const {
  std::string text;
  for (const std::string& l : lines_) text += l + "\n";
  return text + "hash " + Hash(text) + "\n";
}
