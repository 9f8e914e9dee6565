// World: objects, activation, scenes, templates and the frame loop.
//
// Index: construction and services; objects and activation; destruction; scenes and templates;
// the frame. Scheduling and routines live in Scheduling.cpp, triggers in Triggers.cpp, the input phase
// in InputPhase.cpp.
#include "platform/engine/World.h"

#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "platform/engine/Physics.h"
#include "platform/engine/WorldInternals.h"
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
  g_current = this;
}

World::~World() {
  // Tear down without callbacks into game code that may already be half gone: free routines, then objects.
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  objects_.clear();
  if (g_current == this) g_current = previous_;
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

// ---------------------------------------------------------------- objects and activation

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name), nextId_++);
  GameObject& object = *owned;
  objects_.push_back(std::move(owned));
  if (parent) {
    SA_ASSERT(&parent->world() == this, "parent belongs to another world");
    object.transform_.SetParent(&parent->transform_, false);
  }
  object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (batchDepth_ > 0) batchObjects_.push_back(&object);
  return object;
}

void World::OnComponentAttached(Component& c) {
  c.id_ = nextId_++;
  c.RefreshLive();
  if (batchDepth_ > 0) return;  // activated with the rest of the tree at EndBatch
  if (c.object_->activeInHierarchy_) ActivateComponent(c);
}

void World::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    const std::uint32_t cb = c.callbacks_;
    if (cb & kCbFixedUpdate) fixedUpdates_.push_back(&c);
    if (cb & kCbUpdate) updates_.push_back(&c);
    if (cb & kCbLateUpdate) lateUpdates_.push_back(&c);
    if (cb & kCbAfterFixedUpdate) afterFixed_.push_back(&c);
    if (cb & kCbAfterUpdate) afterUpdates_.push_back(&c);
    if (cb & kCbAfterLateUpdate) afterLate_.push_back(&c);
    if (auto* col = dynamic_cast<Collider*>(&c)) {
      colliders_.push_back(col);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&c)) {
      bodies_.push_back(body);
      RefreshBodies(*c.object_);  // colliders that woke before their body
    }
    c.Awake();
    if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
  }
  if (c.enabled_) {
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      starts_.push_back(&c);
    }
  }
}

void World::Activate(GameObject& object) {
  // Components first, then children, each child only while it is still active (Awake may deactivate).
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_) return;
    ActivateComponent(*object.components_[i]);
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    GameObject& child = object.transform_.children_[i]->gameObject();
    if (!object.activeInHierarchy_) return;
    if (child.activeSelf_ && !child.activeInHierarchy_) {
      child.activeInHierarchy_ = true;
      RefreshLive(child);
      Activate(child);
    }
  }
}

void World::RefreshLive(GameObject& object) {
  for (auto& c : object.components_) c->RefreshLive();
}

void World::Deactivate(GameObject& object) {
  // Flags first, so every OnDisable sees the whole tree inactive; then the callbacks in activation order,
  // each parent before its children.
  std::vector<GameObject*> order;
  auto collect = [&](auto& self, GameObject& o) -> void {
    order.push_back(&o);
    for (Transform* child : o.transform_.children_) {
      GameObject& c = child->gameObject();
      if (!c.activeInHierarchy_) continue;
      c.activeInHierarchy_ = false;
      RefreshLive(c);
      self(self, c);
    }
  };
  collect(collect, object);
  for (GameObject* o : order)
    for (auto& comp : o->components_) {
      StopRoutines(*comp);
      if (comp->awoken_ && comp->enabled_ && !comp->destroyed_) comp->OnDisable();
    }
}

void World::OnSetActive(GameObject& object, bool active) {
  const bool parentActive = !object.parent() || object.parent()->activeInHierarchy_;
  const bool was = object.activeInHierarchy_;
  const bool now = active && parentActive;
  if (was == now) return;
  if (batchDepth_ > 0) {
    // Inside a build only the flags change; EndBatch activates what ends up active.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->activeInHierarchy_ = o->activeSelf_ && (!o->parent() || o->parent()->activeInHierarchy_);
      RefreshLive(*o);
      for (Transform* ch : o->transform_.children_) stack.push_back(&ch->gameObject());
    }
    return;
  }
  object.activeInHierarchy_ = now;
  RefreshLive(object);
  if (now)
    Activate(object);
  else
    Deactivate(object);
}

void World::OnReparented(GameObject& object) {
  RefreshBodies(object);
  OnSetActive(object, object.activeSelf_);
}

void World::OnSetEnabled(Component& c, bool enabled) {
  if (!c.awoken_ || !c.object_->activeInHierarchy_ || c.destroyed_) return;
  if (enabled) {
    ActivateComponent(c);
  } else {
    c.OnDisable();
  }
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  SA_ASSERT(batchDepth_ > 0, "EndBatch without BeginBatch");
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> built;
  built.swap(batchObjects_);
  // Creation order is hierarchy order for built trees (parents are made before their children).
  for (GameObject* o : built) {
    if (o->destroying_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      Component& c = *o->components_[i];
      if (!c.awoken_) ActivateComponent(c);
    }
  }
}

void World::BuildNow(const std::function<void(World&)>& build) {
  SA_ASSERT(phase_ == FramePhase::Idle, "BuildNow: refused inside a frame (objects made in a frame are built with CreateObject or Instantiate)");
  BeginBatch();
  build(*this);
  EndBatch();
}

void World::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  root->persistent_ = true;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->name_ == name) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroying_) return;
  if (delaySeconds > 0) {
    delayedDestroy_.push_back({Ref<GameObject>(object), time_.time + delaySeconds});
    return;
  }
  object.destroying_ = true;
  pendingDestroy_.push_back(&object);
}

void World::DestroyNow(std::vector<GameObject*> doomed) {
  SA_ASSERT(phase_ == FramePhase::Idle || phase_ == FramePhase::EndOfFrame,
            "objects are removed at the end of the frame, never inside a phase");
  // Expand to whole subtrees; OnDestroy may doom more objects, so loop until nothing new comes.
  std::vector<GameObject*> all;
  std::unordered_set<GameObject*> seen;
  while (!doomed.empty()) {
    std::vector<GameObject*> batch;
    for (GameObject* root : doomed) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!seen.insert(o).second) continue;
        o->destroying_ = true;
        batch.push_back(o);
        for (Transform* ch : o->transform_.children_) stack.push_back(&ch->gameObject());
      }
    }
    doomed.clear();
    for (GameObject* o : batch) {
      for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        if (auto* col = dynamic_cast<Collider*>(c.get()); col) {
          for (const TriggerPair& p : pairs_)
            if (p.a == col || p.b == col) ReportExit(*p.a, *p.b);
        }
        if (c->awoken_ && c->enabled_ && o->activeInHierarchy_) c->OnDisable();
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        c->live_ = c->activeAndEnabled_ = false;
        StopRoutines(*c);
      }
      all.push_back(o);
    }
    for (GameObject* o : pendingDestroy_)
      if (!seen.count(o)) doomed.push_back(o);
    pendingDestroy_.clear();
  }
  if (all.empty()) return;

  // Drop every pointer to the doomed components before freeing them.
  auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
  for (auto* list : {&starts_, &fixedUpdates_, &updates_, &lateUpdates_, &afterFixed_, &afterUpdates_, &afterLate_})
    std::erase_if(*list, dead);
  std::erase_if(pairs_, [](const TriggerPair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(foundPairs_, [](const TriggerPair& p) { return p.a->destroyed_ || p.b->destroyed_; });
  std::erase_if(colliders_, [](Collider* c) { return c->destroyed_; });
  std::erase_if(sweep_, [](const SweepEntry& e) { return e.collider->destroyed_; });
  std::erase_if(bodies_, [](Rigidbody* b) { return b->destroyed_; });
  std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.target->destroyed_; });
  // A routine's locals may still refer to its owner: free the frames while the owners exist.
  ReapRoutines();

  for (GameObject* o : all) {
    if (Transform* p = o->transform_.parent_; p && !seen.count(&p->gameObject())) std::erase(p->children_, &o->transform_);
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return seen.count(o.get()) != 0; });
}

// ---------------------------------------------------------------- scenes and templates

void World::SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

int World::IndexOfScene(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

void World::RequestLoad(int buildIndex, std::shared_ptr<AsyncLoad> progress) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log("LoadScene: no scene with build index " + std::to_string(buildIndex) + " in the build list of " +
        std::to_string(sceneCount()));
    return;
  }
  pendingLoad_ = buildIndex;
  if (progress) {
    progress->sceneIndex = buildIndex;
    pendingLoadProgress_.push_back(std::move(progress));
  }
}

void World::LoadScene(int buildIndex) { RequestLoad(buildIndex, nullptr); }

void World::LoadScene(std::string_view name) {
  const int index = IndexOfScene(name);
  if (index < 0) {
    Log("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
    return;
  }
  RequestLoad(index, nullptr);
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(int buildIndex) {
  auto progress = std::make_shared<AsyncLoad>();
  RequestLoad(buildIndex, progress);
  return progress;
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
  const int index = IndexOfScene(name);
  if (index < 0) {
    Log("LoadSceneAsync: no scene named \"" + std::string(name) + "\" in the build list");
    return std::make_shared<AsyncLoad>();
  }
  return LoadSceneAsync(index);
}

void World::UnloadScene() {
  std::vector<GameObject*> doomed;
  for (const auto& o : objects_)
    if (!o->parent() && !o->persistent_) doomed.push_back(o.get());
  DestroyNow(std::move(doomed));
}

void World::LoadSceneNow(int buildIndex) {
  SA_ASSERT(phase_ == FramePhase::Idle, "LoadSceneNow: refused inside a frame (LoadScene loads at its end)");
  LoadNow(buildIndex);
}

void World::LoadNow(int buildIndex) {
  SA_ASSERT(buildIndex >= 0 && buildIndex < sceneCount(), "LoadSceneNow: build index outside the build list");
  prefs_->Flush();
  UnloadScene();
  sceneIndex_ = buildIndex;
  sceneName_ = buildList_[buildIndex].name;
  BeginBatch();
  buildList_[buildIndex].build(*this);
  EndBatch();
}

void World::RegisterTemplate(std::string name, std::function<GameObject&(World&)> build) {
  for (auto& t : templates_)
    if (t.name == name) {
      t.build = std::move(build);
      return;
    }
  templates_.push_back({std::move(name), std::move(build)});
}

bool World::HasTemplate(std::string_view name) const {
  return std::any_of(templates_.begin(), templates_.end(), [&](const Template& t) { return t.name == name; });
}

GameObject* World::Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
  auto it = std::find_if(templates_.begin(), templates_.end(), [&](const Template& t) { return t.name == templateName; });
  if (it == templates_.end()) {
    Log("Instantiate: no template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  BeginBatch();
  GameObject& root = it->build(*this);
  root.SetName(it->name + "(Clone)");
  if (parent) root.transform_.SetParent(&parent->transform_, false);
  root.transform_.SetPosition(position);
  root.transform_.SetRotation(rotation);
  // Flags may have been computed before re-parenting.
  OnSetActive(root, root.activeSelf_);
  EndBatch();
  return &root;
}

GameObject* Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation) {
  return World::Current().Instantiate(templateName, position, rotation);
}

void Destroy(GameObject& object, float delaySeconds) { object.world().Destroy(object, delaySeconds); }

prefs::PrefsStore& Prefs() { return World::Current().prefs(); }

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

void World::RunStarts() {
  const std::size_t n = starts_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = starts_[i];
    if (c->destroyed_) continue;
    if (c->enabled_ && c->object_->activeInHierarchy_) {
      c->started_ = true;
      c->startQueued_ = false;
      c->RefreshLive();
      c->Start();
    } else {
      starts_[kept++] = c;  // waits until it is first enabled and active
    }
  }
  // Starts queued during this phase run next frame.
  starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(kept), starts_.begin() + static_cast<std::ptrdiff_t>(n));
}

void World::AddFixedStepHook(const Object& owner, std::function<void(float)> hook) {
  SA_ASSERT(hook != nullptr, "AddFixedStepHook: an empty hook");
  fixedStepHooks_.push_back({owner.lifetime(), std::move(hook)});
}

void World::RunPhysicsStep() {
  const double frameTime = time_.time;
  const float frameDelta = time_.deltaTime;
  time_.time = fixedTime_;
  time_.deltaTime = TimeState::kFixedDelta;
  ForEachLive(fixedUpdates_, [](Component& c) { c.FixedUpdate(); });
  ForEachLive(afterFixed_, [](Component& c) { c.AfterFixedUpdate(); });
  // Index loop: a hook may add hooks (they run from the next step).
  for (std::size_t i = 0, n = fixedStepHooks_.size(); i < n; ++i)
    if (!fixedStepHooks_[i].owner.expired()) fixedStepHooks_[i].call(TimeState::kFixedDelta);
  IntegrateBodies();
  DetectTriggers();
  time_.time = frameTime;
  time_.deltaTime = frameDelta;
}

void World::Frame(float realDelta, const std::function<void()>& draw) {
  SA_ASSERT(phase_ == FramePhase::Idle, "Frame: refused inside a frame");
  SA_ASSERT(realDelta >= 0 && realDelta == realDelta, "Frame: the frame time must be a number >= 0");
  ++time_.frameCount;
  time_.unscaledDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.realtimeSinceStartup += realDelta;
  time_.time += time_.deltaTime;

  // 1. Pending Start calls.
  phase_ = FramePhase::Starts;
  RunStarts();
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
  ForEachLive(updates_, [](Component& c) { c.Update(); });
  ForEachLive(afterUpdates_, [](Component& c) { c.AfterUpdate(); });
  // 5. Due delayed calls, then routines whose wait is over.
  phase_ = FramePhase::Scheduled;
  RunDueCalls();
  RunRoutines();
  // 6. LateUpdate, then after-frame followers.
  phase_ = FramePhase::LateUpdate;
  ForEachLive(lateUpdates_, [](Component& c) { c.LateUpdate(); });
  ForEachLive(afterLate_, [](Component& c) { c.AfterLateUpdate(); });
  // 7. The frontend draws.
  phase_ = FramePhase::Draw;
  if (draw) draw();
  // 8. End of frame.
  phase_ = FramePhase::EndOfFrame;
  EndFrame();
  phase_ = FramePhase::Idle;
}

void World::EndFrame() {
  // Delayed destroys that have fallen due go with this frame's.
  std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) {
    GameObject* object = d.object.get();
    if (object && d.due > time_.time) return false;
    if (object) Destroy(*object);
    return true;
  });
  if (!pendingDestroy_.empty()) DestroyNow(std::move(pendingDestroy_));
  pendingDestroy_.clear();
  ReapRoutines();
  std::erase_if(fixedStepHooks_, [](const FixedStepHook& h) { return h.owner.expired(); });
  audio_.oneShots.clear();
  input_.down_.clear();

  if (pendingLoad_ >= 0) {
    const int index = std::exchange(pendingLoad_, -1);
    LoadNow(index);
    for (auto& p : pendingLoadProgress_) p->isDone = true;
    pendingLoadProgress_.clear();
  } else {
    prefs_->OnFrameEnd(time_.realtimeSinceStartup);
  }
}

void Time::SetTimeScale(float scale) {
  World::Current().time().timeScale = (scale > 0) ? scale : 0.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(World::Current().random());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  return d(World::Current().random());
}

}  // namespace engine
