// World: construction and services, then the frame.
#include "platform/engine/World.h"

#include <algorithm>
#include <ctime>

#include "platform/prefs/PrefsStore.h"

namespace engine {

namespace {
World* g_current = nullptr;

DateTime SystemNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
}  // namespace

// ---------------------------------------------------------------- construction and services

World::World(WorldSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {
  if (settings_.prefs) {
    prefs_ = settings_.prefs;
  } else {
    ownedPrefs_ = std::make_unique<prefs::PrefsStore>();
    prefs_ = ownedPrefs_.get();
  }
  previous_ = g_current;
  previousTime_ = detail::g_time;
  g_current = this;
  detail::g_time = &time_;
}

World::~World() {
  if (g_current == this) {
    g_current = previous_;
    detail::g_time = previousTime_;
  }
}

World& World::Current() {
  SA_ASSERT(g_current != nullptr, "no engine::World is alive");
  return *g_current;
}

World* World::TryCurrent() { return g_current; }

DateTime World::Now() const { return settings_.clock ? settings_.clock() : SystemNow(); }

void World::Log(std::string_view line) {
  log_.emplace_back(line);
  if (settings_.logSink) settings_.logSink(line);
}

bool World::LogContains(std::string_view line) const {
  return std::find(log_.begin(), log_.end(), line) != log_.end();
}

int World::LogCount(std::string_view line) const {
  return static_cast<int>(std::count(log_.begin(), log_.end(), line));
}

void World::Shutdown() {
  SA_ASSERT(phase_ == FramePhase::Idle, "Shutdown: called from inside a frame");
  prefs_->Flush();
}

void World::LoadSceneNow(int buildIndex) {
  SA_ASSERT(phase_ == FramePhase::Idle, "LoadSceneNow: refused inside a frame (LoadScene loads at its end)");
  scenes_.LoadNow(buildIndex);
}

void World::BuildNow(const std::function<void(World&)>& build) {
  SA_ASSERT(phase_ == FramePhase::Idle,
            "BuildNow: refused inside a frame (objects made in a frame are built with CreateObject or Instantiate)");
  objects_.BeginBatch();
  build(*this);
  objects_.EndBatch();
}

// ---------------------------------------------------------------- the frame

// The phase loops call overrides only; see src/CMakeLists.txt for how this file is compiled.
template <class F>
void World::ForEachLive(std::vector<Component*>& list, F&& call) {
  // Index loop: components activated during the phase are appended and skipped (not started yet).
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->live_) call(*c);
  }
  SA_ASSERT(list.size() >= n, "a phase list shrank while it was being traversed");
}

void World::RunPhysicsStep() {
  const double frameTime = time_.time;
  const float frameDelta = time_.deltaTime;
  time_.time = fixedTime_;
  time_.deltaTime = TimeState::kFixedDelta;
  ObjectStore::PhaseLists& lists = objects_.phases();
  ForEachLive(lists.fixedUpdates, [](Component& c) { c.FixedUpdate(); });
  ForEachLive(lists.afterFixed, [](Component& c) { c.AfterFixedUpdate(); });
  scheduler_.RunFixedStepHooks(TimeState::kFixedDelta);
  physics_.IntegrateBodies(TimeState::kFixedDelta);
  physics_.DetectTriggers();
  time_.time = frameTime;
  time_.deltaTime = frameDelta;
}

void World::ProcessInput() {
  for (const InputEvent& e : input_.TakeEvents()) widgets_.Handle(e, objects_.all());
}

void World::Frame(float realDelta, const std::function<void()>& draw) {
  SA_ASSERT(phase_ == FramePhase::Idle, "Frame: refused inside a frame");
  SA_ASSERT(realDelta >= 0 && realDelta == realDelta, "Frame: the frame time must be a number >= 0");
  ++time_.frameCount;
  time_.unscaledDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.realtimeSinceStartup += realDelta;
  time_.time += time_.deltaTime;
  ObjectStore::PhaseLists& lists = objects_.phases();

  // 1. Pending Start calls.
  phase_ = FramePhase::Starts;
  objects_.RunStarts();
  // 2. Physics steps of fixed game time; none while the time scale is 0.
  phase_ = FramePhase::Physics;
  if (time_.timeScale > 0) {
    accumulator_ += time_.deltaTime;
    while (accumulator_ >= TimeState::kFixedDelta - 1e-6) {
      accumulator_ -= TimeState::kFixedDelta;
      fixedTime_ += TimeState::kFixedDelta;
      RunPhysicsStep();
    }
  }
  // 3. Input and UI events.
  phase_ = FramePhase::Input;
  ProcessInput();
  // 4. Update, then per-frame followers, clips and sources.
  phase_ = FramePhase::Update;
  ForEachLive(lists.updates, [](Component& c) { c.Update(); });
  ForEachLive(lists.afterUpdates, [](Component& c) { c.AfterUpdate(); });
  // 5. Due delayed calls, then routines whose wait is over.
  phase_ = FramePhase::Scheduled;
  scheduler_.RunDueCalls(time_.time);
  scheduler_.RunRoutines(time_.time, time_.frameCount);
  // 6. LateUpdate, then after-frame followers.
  phase_ = FramePhase::LateUpdate;
  ForEachLive(lists.lateUpdates, [](Component& c) { c.LateUpdate(); });
  ForEachLive(lists.afterLate, [](Component& c) { c.AfterLateUpdate(); });
  // 7. The frontend draws.
  phase_ = FramePhase::Draw;
  if (draw) draw();
  // 8. End of frame.
  phase_ = FramePhase::EndOfFrame;
  EndFrame();
  phase_ = FramePhase::Idle;
}

void World::EndFrame() {
  widgets_.EndFrame();
  objects_.EndOfFrame(time_.time);
  scheduler_.ReapRoutines();
  audio_.oneShots.clear();
  input_.EndFrame();
  // A frame that builds a scene has asked the store to save already.
  if (!scenes_.pending() || !scenes_.RunPending()) prefs_->OnFrameEnd();
}

}  // namespace engine
