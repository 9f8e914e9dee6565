// World: the running game. Owns every object, runs the frame loop, and serves time, scenes, scheduling,
// input, the log, random numbers, the clock and the saved-progress store.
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
//
// The static facades below (Time, Debug, SceneManager, ...) act on the current world: the one most
// recently constructed and still alive. Tests construct one World per test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Render.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

namespace prefs {
class PrefsStore;
}

namespace engine {

class Collider;
class Rigidbody;

// Local calendar time, as the device shows it.
struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

struct TimeState {
  static constexpr float kFixedDelta = 0.02f;
  float deltaTime = 0;          // scaled frame time (the fixed step inside physics steps)
  float unscaledDeltaTime = 0;  // real frame time
  float timeScale = 1;
  double time = 0;              // game time since start (fixed-step time inside physics steps)
  double realtimeSinceStartup = 0;
  std::uint64_t frameCount = 0;
};

struct WorldSettings {
  std::uint32_t seed = 1;
  std::string productName = "Six Aboard";
  std::string applicationId = "org.sixaboard.game";
  prefs::PrefsStore* prefs = nullptr;               // not owned; a memory-only store is used when null
  std::function<void(std::string_view)> logSink;    // also receives every log line (stdout in the runner)
  std::function<DateTime()> clock;                  // local time; the system clock when empty
};

struct SceneEntry {
  std::string name;
  std::function<void(World&)> build;
};

// Where the world is in its frame; Idle between frames.
enum class FramePhase : std::uint8_t { Idle, Starts, Physics, Input, Update, Scheduled, LateUpdate, Draw, EndOfFrame };

// Progress of a background scene load.
struct AsyncLoad {
  bool isDone = false;
  int sceneIndex = -1;
};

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
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Removed at the end of the frame (or of the frame in which `delaySeconds` of game time have passed).
  void Destroy(GameObject& object, float delaySeconds = 0);
  // The root of `object` survives scene loads, with everything below it.
  void DontDestroyOnLoad(GameObject& object);
  GameObject* FindWithTag(std::string_view tag) const;  // first active object, in creation order
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;  // first active object with that name
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  std::size_t objectCount() const { return objects_.size(); }

  // ---- templates ----
  void RegisterTemplate(std::string name, std::function<GameObject&(World&)> build);
  bool HasTemplate(std::string_view name) const;
  // Builds a fresh copy named "<name>(Clone)"; an unknown name is logged and returns nullptr.
  GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                          glm::quat rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);

  // ---- scenes ----
  void SetBuildList(std::vector<SceneEntry> scenes);
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  // Replace the loaded scene at the end of this frame. An unknown index or name is logged and ignored.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  // Loads at once; for start-up and tests. Refused (assertion) inside a frame: use LoadScene there.
  void LoadSceneNow(int buildIndex);
  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }
  // Runs `build` as a scene would (activation after the whole tree exists), without unloading anything.
  // Refused inside a frame, like LoadSceneNow.
  void BuildNow(const std::function<void(World&)>& build);

  // ---- frame ----
  // One frame; refused (assertion) when called from inside a frame.
  void Frame(float realDeltaSeconds, const std::function<void()>& draw = {});
  FramePhase phase() const { return phase_; }
  // Runs `hook(fixedDelta)` in every physics step after the followers, for as long as `owner` exists.
  void AddFixedStepHook(const Object& owner, std::function<void(float)> hook);
  // Flushes the store; the runner calls it on quit and focus loss (between frames).
  void Shutdown();

  // ---- services ----
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  InputState& input() { return input_; }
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

  // ---- used by Component and GameObject ----
  void OnComponentAttached(Component& c);
  void OnSetActive(GameObject& object, bool active);
  void OnReparented(GameObject& object);
  void OnSetEnabled(Component& c, bool enabled);
  void Schedule(Component& c, const Operation& op, float delay, float every);
  void CancelScheduled(const Component& c, std::string_view name);
  bool IsScheduled(const Component& c, std::string_view name) const;
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void SuspendRoutine(Routine::Handle h, double resumeAtGameTime);
  void SuspendRoutineOneFrame(Routine::Handle h);

 private:
  struct ScheduledCall;
  struct RoutineSlot;
  struct TriggerPair;
  struct TriggerEvent;

  void RunStarts();
  void RunPhysicsStep();
  void DetectTriggers();
  void ProcessInput();
  void RunDueCalls();
  void RunRoutines();
  void EndFrame();
  void IntegrateBodies();
  void ReapRoutines();
  template <class F>
  void ForEachLive(std::vector<Component*>& list, F&& call);
  void Activate(GameObject& object);
  void ActivateComponent(Component& c);
  void Deactivate(GameObject& object);
  void RefreshLive(GameObject& object);
  void DestroyNow(std::vector<GameObject*> doomed);
  void UnloadScene();
  void LoadNow(int buildIndex);
  void RequestLoad(int buildIndex, std::shared_ptr<AsyncLoad> progress);
  int IndexOfScene(std::string_view name) const;
  void BeginBatch();
  void EndBatch();
  void ReportExit(Collider& a, Collider& b);
  void RefreshBodies(GameObject& root);
  void SortSweep();
  void Deliver(const TriggerEvent& e);

  WorldSettings settings_;
  World* previous_ = nullptr;
  std::unique_ptr<prefs::PrefsStore> ownedPrefs_;
  prefs::PrefsStore* prefs_ = nullptr;

  TimeState time_;
  double accumulator_ = 0;
  double fixedTime_ = 0;
  FramePhase phase_ = FramePhase::Idle;
  InputState input_;
  AudioState audio_;
  RenderSettings renderSettings_;
  std::mt19937 random_;
  std::vector<std::string> log_;
  bool quitRequested_ = false;

  std::uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<GameObject*> pendingDestroy_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroy_;

  int batchDepth_ = 0;
  std::vector<GameObject*> batchObjects_;

  // Per-phase lists in activation order; destroyed entries are nulled and compacted at the end of frame.
  std::vector<Component*> starts_, fixedUpdates_, updates_, lateUpdates_;
  std::vector<Component*> afterFixed_, afterUpdates_, afterLate_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<TriggerPair> pairs_;      // overlapping pairs of the last step, sorted by collider ids
  std::vector<TriggerPair> newPairs_;   // scratch
  std::vector<TriggerPair> foundPairs_; // the last step's pairs in the order the sweep found them
  struct SweepEntry;
  std::vector<SweepEntry> sweep_;       // live colliders in last step's order along x
  std::vector<TriggerEvent> triggerEvents_, triggerExits_;  // scratch

  std::vector<ScheduledCall> scheduled_;
  std::uint64_t nextSeq_ = 0;
  std::vector<RoutineSlot> routines_;
  bool routinesEnded_ = false;  // some routine has stopped and waits to be freed

  struct FixedStepHook {
    std::weak_ptr<const bool> owner;
    std::function<void(float)> call;
  };
  std::vector<FixedStepHook> fixedStepHooks_;

  std::vector<SceneEntry> buildList_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncLoad>> pendingLoadProgress_;
  struct Template {
    std::string name;
    std::function<GameObject&(World&)> build;
  };
  std::vector<Template> templates_;

  // UI drag state
  Ref<Component> pressedWidget_;
  Ref<Component> dragHandler_;
  PointerEvent pointer_;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    for (const auto& c : o->components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

// ---- facades on the current world ----

struct Time {
  static float deltaTime() { return World::Current().time().deltaTime; }
  static float unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
  static float fixedDeltaTime() { return TimeState::kFixedDelta; }
  static float timeScale() { return World::Current().time().timeScale; }
  // Negative or NaN scales are a caller's mistake and are clamped to 0.
  static void SetTimeScale(float scale);
  static double time() { return World::Current().time().time; }
  static double realtimeSinceStartup() { return World::Current().time().realtimeSinceStartup; }
  static std::uint64_t frameCount() { return World::Current().time().frameCount; }
};

struct Debug {
  static void Log(std::string_view line) { World::Current().Log(line); }
};

struct SceneManager {
  static void LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
  static void LoadScene(std::string_view name) { World::Current().LoadScene(name); }
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex) {
    return World::Current().LoadSceneAsync(buildIndex);
  }
  static int GetActiveSceneIndex() { return World::Current().sceneIndex(); }
  static const std::string& GetActiveSceneName() { return World::Current().sceneName(); }
  static int sceneCountInBuildSettings() { return World::Current().sceneCount(); }
};

struct Random {
  // [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value() { return Range(0.0f, 1.0f); }
};

struct Clock {
  static DateTime Now() { return World::Current().Now(); }
};

struct Application {
  static void Quit() { World::Current().RequestQuit(); }
  static const std::string& identifier() { return World::Current().settings().applicationId; }
  static const std::string& productName() { return World::Current().settings().productName; }
};

struct AudioListener {
  static float volume() { return World::Current().audio().listenerVolume; }
  static void SetVolume(float v) { World::Current().audio().listenerVolume = v; }
  static bool pause() { return World::Current().audio().paused; }
  static void SetPause(bool p) { World::Current().audio().paused = p; }
};

GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                        glm::quat rotation = glm::quat(1, 0, 0, 0));
void Destroy(GameObject& object, float delaySeconds = 0);
prefs::PrefsStore& Prefs();

}  // namespace engine
