// ObjectStore: the world's objects and components. It creates and destroys objects, runs activation
// (Awake, OnEnable) and deactivation (OnDisable), keeps the per-phase lists the frame loop walks and the
// per-type lists of active components, builds templates, and answers lookups.
//
// Structural changes wait where the frame needs them to: objects are removed at the end of the frame;
// inside a build (scene load, Instantiate) activation waits until the whole tree exists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {

class GameObject;
class World;

class ObjectStore {
 public:
  // The components of each phase, in activation order; only classes that override the callback.
  struct PhaseLists {
    std::vector<Component*> starts, fixedUpdates, updates, lateUpdates;
    std::vector<Component*> afterFixed, afterUpdates, afterLate;
    // The list of one phase bit (kCbFixedUpdate ... kCbAfterLateUpdate).
    std::vector<Component*>& Of(std::uint32_t phaseBit);
  };

  explicit ObjectStore(World& world) : world_(world) {}
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // ---- objects ----
  GameObject& Create(std::string name, GameObject* parent);
  void Destroy(GameObject& object, float delaySeconds);
  void DontDestroyOnLoad(GameObject& object);
  std::size_t count() const { return objects_.size(); }
  // Changes whenever an object is created, destroyed, re-parented or (de)activated in hierarchy, or gains a
  // component: a cheap test of whether a cached walk of a hierarchy still holds.
  std::uint64_t structureVersion() const { return structure_; }
  // Every object in creation order (roots and children), including inactive and doomed ones.
  const std::vector<std::unique_ptr<GameObject>>& all() const { return objects_; }

  // ---- lookups ----
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  // Components `match` accepts: on active objects (from the per-type list), or on every live object.
  std::vector<Component*> FindComponents(detail::TypeMatch match, bool includeInactive);
  // The per-type list of components on active objects in activation order; made on first use.
  const std::vector<detail::ActiveEntry>& Active(detail::TypeMatch match);

  // ---- templates ----
  void RegisterTemplate(std::string name, std::function<GameObject&(World&)> build);
  bool HasTemplate(std::string_view name) const;
  GameObject* Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation, GameObject* parent);

  // ---- builds ----
  void BeginBatch();
  void EndBatch();
  bool building() const { return batchDepth_ > 0; }

  // ---- the frame's side ----
  PhaseLists& phases() { return phases_; }
  void RunStarts();
  // Delayed destroys that fell due, then every requested destroy; compacts the per-type lists.
  void EndOfFrame(double now);
  // Destroys every root that is not marked to survive scene loads.
  void UnloadScene();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void OnComponentAttached(Component& c);
  void OnSetActive(GameObject& object, bool active);
  void OnReparented(GameObject& object);
  void OnSetEnabled(Component& c, bool enabled);
  void OnTagChanged(GameObject& object, const std::string& oldTag);
  void QueueRelist(Component& c) { relist_.push_back(&c); }
  void Relist();
  // The tagged objects of `tag` in creation order, or nullptr for none (and for the default tag, which
  // every object starts with and lookups scan for).
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;

  void Activate(GameObject& object);
  void ActivateComponent(Component& c);
  void Deactivate(GameObject& object);
  void RefreshLive(GameObject& object);
  void List(Component& c);
  void Unlist(Component& c);
  void DestroyNow(std::vector<GameObject*> doomed);

  struct TypeList {
    detail::TypeMatch match;
    std::vector<detail::ActiveEntry> entries;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  struct Template {
    std::string name;
    std::function<GameObject&(World&)> build;
  };

  World& world_;
  std::uint64_t nextId_ = 1;
  std::uint64_t structure_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<GameObject*> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  int batchDepth_ = 0;
  bool activatingBuild_ = false;
  std::vector<GameObject*> batchObjects_;
  PhaseLists phases_;
  std::uint64_t nextAwake_ = 1;
  std::vector<Component*> relist_;  // components whose ListedPhases changed this frame

  std::vector<detail::ActiveEntry> active_;  // every listed component, for new per-type lists
  std::vector<TypeList> typeLists_;
  std::uint32_t nextStamp_ = 1;
  bool unlisted_ = false;  // some entries went stale since the last compaction

  std::vector<Template> templates_;

  // Lookups by tag run every frame in a level (cameras, the player): an index instead of a scan.
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> byTag_;
  // FindWithTag's last few answers, good while lookups_ has not moved on: a level asks for the same few
  // tags every frame, and a map this small compares the key with every entry to find it.
  struct RecentTag {
    std::string tag;
    GameObject* found = nullptr;
    std::uint64_t at = 0;
  };
  mutable std::array<RecentTag, 4> recentTags_;
  mutable std::size_t nextRecent_ = 0;
  // Moves whenever an object may have started or stopped counting for a tag lookup: created, (de)activated
  // in hierarchy, doomed, re-tagged. Starts at 1 so an empty memo is stale.
  std::uint64_t lookups_ = 1;
};

}  // namespace engine
