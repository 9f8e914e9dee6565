// World: the running game. It owns its members (objects, scheduler, physics and triggers, scenes) and the
// services (time, input, audio and render state, the log, random numbers, the clock, the store), and runs
// the frame loop. Components never include this header: they use Services.h.
//
// One frame (World::Frame), in order:
//   1. pending Start calls, in activation order;
//   2. physics steps: the scaled frame time goes into an accumulator; for every whole fixed step
//      (0.02 s of game time): FixedUpdate, AfterFixedUpdate (followers), fixed-step hooks (2D physics),
//      rigid bodies, trigger detection and its callbacks; no step runs at time scale 0;
//   3. input and UI events;
//   4. Update, then AfterUpdate (per-frame followers, clips, sources);
//   5. due delayed calls, then routines whose wait is over;
//   6. LateUpdate, then AfterLateUpdate;
//   7. the frontend draws (the `draw` callback);
//   8. end of frame: destroyed objects are removed, a requested scene load happens, the store may flush.
// Callbacks run in activation order. An object activated during a frame gets its first Update next frame.
// The world records the phase it is in and refuses re-entry and immediate loads or builds inside a frame.
//
// The facades (Time, Debug, SceneManager, ...) act on the current world: the one most recently
// constructed and still alive. Tests construct one World per test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectStore.h"
#include "platform/engine/PhysicsScene.h"
#include "platform/engine/Render.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace prefs {
class PrefsStore;
}

namespace engine {

struct WorldSettings {
  std::uint32_t seed = 1;
  std::string productName = "Six Aboard";
  std::string applicationId = "org.sixaboard.game";
  prefs::PrefsStore* prefs = nullptr;               // not owned; a memory-only store is used when null
  std::function<void(std::string_view)> logSink;    // also receives every log line (stdout in the runner)
  std::function<DateTime()> clock;                  // local time; the system clock when empty
  bool drawn = true;  // false where no frontend ever draws a frame: work done only for the picture may be left
};

// Where the world is in its frame; Idle between frames.
enum class FramePhase : std::uint8_t { Idle, Starts, Physics, Input, Update, Scheduled, LateUpdate, Draw, EndOfFrame };

class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  // ---- objects ----
  // Active at once (unless inside a scene build or instantiation); a null parent makes a root object.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr) { return objects_.Create(std::move(name), parent); }
  // Removed at the end of the frame (or of the frame in which `delaySeconds` of game time have passed).
  void Destroy(GameObject& object, float delaySeconds = 0) { objects_.Destroy(object, delaySeconds); }
  // The root of `object` survives scene loads, with everything below it.
  void DontDestroyOnLoad(GameObject& object) { objects_.DontDestroyOnLoad(object); }
  GameObject* FindWithTag(std::string_view tag) const { return objects_.FindWithTag(tag); }
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const { return objects_.FindGameObjectsWithTag(tag); }
  GameObject* Find(std::string_view name) const { return objects_.Find(name); }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    const auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // The per-type list of components on active objects (see ActiveRange): what a frontend draws from.
  template <class T>
  ActiveRange<T> Active() {
    return ActiveRange<T>(objects_.Active(&detail::IsA<T>));
  }
  std::size_t objectCount() const { return objects_.count(); }
  // Every object in creation order, inactive ones included.
  const std::vector<std::unique_ptr<GameObject>>& allObjects() const { return objects_.all(); }

  // ---- templates ----
  void RegisterTemplate(std::string name, std::function<GameObject&(World&)> build) {
    objects_.RegisterTemplate(std::move(name), std::move(build));
  }
  bool HasTemplate(std::string_view name) const { return objects_.HasTemplate(name); }
  // Builds a fresh copy named "<name>(Clone)"; an unknown name is logged and returns nullptr.
  GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                          glm::quat rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr) {
    return objects_.Instantiate(templateName, position, rotation, parent);
  }

  // ---- scenes ----
  void SetBuildList(std::vector<SceneEntry> scenes) { scenes_.SetBuildList(std::move(scenes)); }
  int sceneCount() const { return scenes_.sceneCount(); }
  // Replace the loaded scene at the end of this frame (a newer request replaces one not yet done). An
  // unknown index or name is logged and ignored. A background load runs the scene's steps one a frame first.
  std::shared_ptr<AsyncLoad> LoadScene(int buildIndex) { return scenes_.Request(buildIndex); }
  std::shared_ptr<AsyncLoad> LoadScene(std::string_view name) { return scenes_.Request(name); }
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex) { return scenes_.RequestAsync(buildIndex); }
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name) { return scenes_.RequestAsync(name); }
  // The load in progress, or nullptr.
  std::shared_ptr<const AsyncLoad> currentLoad() const { return scenes_.current(); }
  // Loads at once; for start-up and tests. Refused (assertion) inside a frame: use LoadScene there.
  void LoadSceneNow(int buildIndex);
  int sceneIndex() const { return scenes_.sceneIndex(); }
  const std::string& sceneName() const { return scenes_.sceneName(); }
  // Runs `build` as a scene would (activation after the whole tree exists), without unloading anything.
  // Refused inside a frame, like LoadSceneNow.
  void BuildNow(const std::function<void(World&)>& build);

  // ---- frame ----
  // One frame; refused (assertion) when called from inside a frame.
  void Frame(float realDeltaSeconds, const std::function<void()>& draw = {});
  FramePhase phase() const { return phase_; }
  // Runs `hook(fixedDelta)` in every physics step after the followers, for as long as `owner` exists.
  void AddFixedStepHook(const Object& owner, std::function<void(float)> hook) {
    scheduler_.AddFixedStepHook(owner, std::move(hook));
  }
  // Saves the store and waits for the write; the runner calls it on quit (between frames). On focus loss
  // a frontend calls application().FocusChanged(false) instead, which does not wait.
  void Shutdown();

  // ---- services ----
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  InputState& input() { return input_; }
  // What each pointer holds, for the frontend's pressed looks.
  const WidgetInput& widgets() const { return widgets_; }
  ApplicationEvents& application() { return application_; }
  AudioState& audio() { return audio_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  std::mt19937& random() { return random_; }
  prefs::PrefsStore& prefs() { return *prefs_; }
  DateTime Now() const;
  void SetClock(std::function<DateTime()> clock) { settings_.clock = std::move(clock); }
  const WorldSettings& settings() const { return settings_; }

  // The engine log: every line written, in order.
  void Log(std::string_view line);
  const std::vector<std::string>& logLines() const { return log_; }
  bool LogContains(std::string_view line) const;
  int LogCount(std::string_view line) const;
  void ClearLog() { log_.clear(); }

  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  int sleepTimeout = -1;  // seconds; -1 = never sleep

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend class ObjectStore;
  friend class SceneLoader;

  friend const std::vector<detail::ActiveEntry>& detail::ActiveEntries(detail::TypeMatch);
  friend std::vector<Component*> detail::FindComponents(detail::TypeMatch, bool);
  friend std::uint64_t engine::StructureVersion();
  friend bool engine::TakePress(Component&);

  template <class F>
  static void ForEachLive(std::vector<Component*>& list, F&& call);
  void RunPhysicsStep();
  void ProcessInput();
  void EndFrame();

  WorldSettings settings_;
  World* previous_ = nullptr;
  TimeState* previousTime_ = nullptr;
  std::unique_ptr<prefs::PrefsStore> ownedPrefs_;
  prefs::PrefsStore* prefs_ = nullptr;

  TimeState time_;
  double accumulator_ = 0;
  double fixedTime_ = 0;
  FramePhase phase_ = FramePhase::Idle;
  InputState input_;
  ApplicationEvents application_{*this};
  WidgetInput widgets_;
  AudioState audio_;
  RenderSettings renderSettings_;
  std::mt19937 random_;
  std::vector<std::string> log_;
  bool quitRequested_ = false;

  // Destroyed in reverse: scenes, then routine frames (their locals may refer to their owners), then the
  // objects themselves.
  ObjectStore objects_{*this};
  PhysicsScene physics_;
  Scheduler scheduler_{*this};
  SceneLoader scenes_{*this};
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Component* c : objects_.FindComponents(&detail::IsA<T>, includeInactive)) out.push_back(static_cast<T*>(c));
  return out;
}

}  // namespace engine
