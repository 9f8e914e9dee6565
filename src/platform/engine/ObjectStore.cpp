// Index: objects and activation; builds; lookups and per-type lists; destruction; templates; starts.
#include "platform/engine/ObjectStore.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine {

// The destructor body runs before the members are destroyed, so the objects are freed while the
// lists, the tag index and the other members still exist. It does not go through DestroyNow, so it
// calls neither OnDisable nor OnDestroy itself.
ObjectStore::~ObjectStore() {
  // No callbacks into game code that may already be half gone.
  objects_.clear();
}

// ---------------------------------------------------------------- objects and activation

GameObject& ObjectStore::Create(std::string name, GameObject* parent) {
  ++structure_;
  ++lookups_;
  // Objects and components draw ids from the same rising counter, so id order is creation order.
  // The tag index depends on that.
  auto owned = std::make_unique<GameObject>(world_, std::move(name), nextId_++);
  GameObject& object = *owned;
  objects_.push_back(std::move(owned));
  if (parent) {
    SA_ASSERT(&parent->world() == &world_, "parent belongs to another world");
    object.transform_.SetParent(&parent->transform_, false);
  }
  object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  // Remembered so that EndBatch can activate the components the build attaches to this object.
  if (batchDepth_ > 0) batchObjects_.push_back(&object);
  return object;
}

void ObjectStore::OnComponentAttached(Component& c) {
  ++structure_;
  ++lookups_;
  c.id_ = nextId_++;
  c.RefreshLive();
  if (batchDepth_ > 0) return;  // activated with the rest of the tree at EndBatch
  // On an inactive object the component stays without Awake until Activate reaches it.
  if (c.object_->activeInHierarchy_) ActivateComponent(c);
}

void ObjectStore::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  // Listing comes before Awake, so a lookup made inside Awake can already find this component.
  List(c);
  if (!c.awoken_) {
    // Set before the call, so a nested activation cannot run Awake twice.
    c.awoken_ = true;
    c.awakeOrder_ = nextAwake_++;
    // The mask keeps ListedPhases from adding a phase whose callback the component does not have.
    c.listed_ = c.ListedPhases(c.callbacks_ & kCbPhases) & c.callbacks_ & kCbPhases;
    // The loop relies on the phase bits being consecutive. Since awakeOrder_ only grows, appending
    // keeps each phase list sorted by it, which the search in Relist needs.
    for (std::uint32_t bit = kCbFixedUpdate; bit <= kCbAfterLateUpdate; bit <<= 1)
      if (c.listed_ & bit) phases_.Of(bit).push_back(&c);
    world_.physics_.Add(c);
    c.Awake();
    // Awake may have switched its own object off; OnEnable then waits for the next activation.
    if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
  }
  if (c.enabled_) {
    c.OnEnable();
    // Start runs once in a component's life. The two flags keep it from being queued again when
    // the component is disabled and enabled before or after its Start.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      phases_.starts.push_back(&c);
    }
  }
}

void ObjectStore::Activate(GameObject& object) {
  // Components first, then children, each child only while it is still active (Awake may deactivate).
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_) return;
    // The loop goes by index because Awake and OnEnable may add components, which can reallocate
    // the vector.
    ActivateComponent(*object.components_[i]);
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    GameObject& child = object.transform_.children_[i]->gameObject();
    if (!object.activeInHierarchy_) return;
    // A child switched off by itself stays off along with everything below it; one that is already
    // active was activated by other means and is not visited again.
    if (child.activeSelf_ && !child.activeInHierarchy_) {
      child.activeInHierarchy_ = true;
      ++lookups_;
      RefreshLive(child);
      Activate(child);
    }
  }
}

void ObjectStore::RefreshLive(GameObject& object) {
  for (auto& c : object.components_) c->RefreshLive();
}

void ObjectStore::Deactivate(GameObject& object) {
  // Flags first, so every OnDisable sees the whole tree inactive; then the callbacks in activation order,
  // each parent before its children.
  std::vector<GameObject*> order;
  auto collect = [&](auto& self, GameObject& o) -> void {
    order.push_back(&o);
    for (Transform* child : o.transform_.children_) {
      GameObject& c = child->gameObject();
      // A child that is already inactive is skipped with its subtree, so its components get no
      // second OnDisable.
      if (!c.activeInHierarchy_) continue;
      c.activeInHierarchy_ = false;
      ++lookups_;
      RefreshLive(c);
      self(self, c);
    }
  };
  collect(collect, object);
  for (GameObject* o : order)
    for (auto& comp : o->components_) {
      // Routines are stopped before OnDisable is called, and for disabled components too.
      Unlist(*comp);
      world_.scheduler_.StopRoutines(*comp);
      // Only a component that has had its Awake and is enabled gets OnDisable.
      if (comp->awoken_ && comp->enabled_ && !comp->destroyed_) comp->OnDisable();
    }
}

std::vector<Component*>& ObjectStore::PhaseLists::Of(std::uint32_t phaseBit) {
  switch (phaseBit) {
    case kCbFixedUpdate: return fixedUpdates;
    case kCbUpdate: return updates;
    case kCbLateUpdate: return lateUpdates;
    case kCbAfterFixedUpdate: return afterFixed;
    case kCbAfterUpdate: return afterUpdates;
    default:
      SA_ASSERT(phaseBit == kCbAfterLateUpdate, "PhaseLists::Of: not a phase bit");
      return afterLate;
  }
}

void ObjectStore::Relist() {
  std::vector<Component*> pending;
  // The queue is swapped out first, so requests made while it is worked through go into a fresh
  // list.
  pending.swap(relist_);
  for (Component* c : pending) {
    c->relistQueued_ = false;
    if (c->destroyed_) continue;
    const std::uint32_t now = c->ListedPhases(c->callbacks_ & kCbPhases) & c->callbacks_ & kCbPhases;
    for (std::uint32_t bit = kCbFixedUpdate; bit <= kCbAfterLateUpdate; bit <<= 1) {
      // The XOR picks out the phases that changed. If listed_ holds only update and now holds only
      // late update, both bits differ: the component leaves one list and enters the other, and the
      // rest are untouched.
      if (((c->listed_ ^ now) & bit) == 0) continue;
      std::vector<Component*>& list = phases_.Of(bit);
      if (now & bit) {
        // Back in its place by waking order, as if it had been listed there all along.
        list.insert(std::upper_bound(list.begin(), list.end(), c->awakeOrder_,
                                     [](std::uint64_t order, const Component* x) { return order < x->awakeOrder_; }),
                    c);
      } else {
        std::erase(list, c);
      }
    }
    c->listed_ = now;
  }
}

void ObjectStore::OnSetActive(GameObject& object, bool active) {
  // Activating an object under an inactive parent changes nothing here, as was and now are both
  // false. Activate picks the object up through activeSelf_ once the parent comes on.
  const bool parentActive = !object.parent() || object.parent()->activeInHierarchy_;
  const bool was = object.activeInHierarchy_;
  const bool now = active && parentActive;
  if (was == now) return;
  ++structure_;
  ++lookups_;
  if (batchDepth_ > 0) {
    // Inside a build only the flags change; EndBatch activates what ends up active.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // A parent is taken off the stack and updated before its children are pushed, so the flag
      // read here is already the new one.
      o->activeInHierarchy_ = o->activeSelf_ && (!o->parent() || o->parent()->activeInHierarchy_);
      RefreshLive(*o);
      for (Transform* ch : o->transform_.children_) stack.push_back(&ch->gameObject());
    }
    return;
  }
  // The flags change before any callback, so Awake, OnEnable and OnDisable see the object in its
  // new state.
  object.activeInHierarchy_ = now;
  RefreshLive(object);
  if (now)
    Activate(object);
  else
    Deactivate(object);
}

void ObjectStore::OnReparented(GameObject& object) {
  ++structure_;
  ++lookups_;
  world_.physics_.RefreshBodies(object);
  // The object's own setting is unchanged, but the new parent may be active where the old one was
  // not, so the combined state is worked out again.
  OnSetActive(object, object.activeSelf_);
}

void ObjectStore::OnSetEnabled(Component& c, bool enabled) {
  // Before Awake, or on an inactive object, no callback is due; a later activation reads enabled_
  // for itself.
  if (!c.awoken_ || !c.object_->activeInHierarchy_ || c.destroyed_) return;
  if (enabled) {
    ActivateComponent(c);
  } else {
    // The component stays in the active lists, which follow the object's state and not the
    // component's enabled flag.
    c.OnDisable();
  }
}

void ObjectStore::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  // The mark goes on the root because UnloadScene looks only at roots, so the whole tree survives
  // with it.
  root->persistent_ = true;
}

// ---------------------------------------------------------------- builds

void ObjectStore::BeginBatch() { ++batchDepth_; }

void ObjectStore::EndBatch() {
  SA_ASSERT(batchDepth_ > 0, "EndBatch without BeginBatch");
  // Only the outermost build activates. An Instantiate inside a scene load leaves its objects in
  // batchObjects_ until the load ends.
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> built;
  // With the list swapped out and the depth at zero, a build started from an Awake below collects
  // and activates its own objects without disturbing this loop.
  built.swap(batchObjects_);
  // Lookups from the Awakes below must also see the objects of the build not yet activated.
  const bool outer = std::exchange(activatingBuild_, true);
  // Creation order is hierarchy order for built trees (parents are made before their children).
  for (GameObject* o : built) {
    if (o->destroying_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy_) break;
      Component& c = *o->components_[i];
      // A component attached during an earlier Awake was activated on the spot, so it is skipped
      // here.
      if (!c.awoken_) ActivateComponent(c);
    }
  }
  // The old value is put back, not plain false, because this may be a build nested in the
  // activation of another.
  activatingBuild_ = outer;
}

// ---------------------------------------------------------------- lookups and per-type lists

namespace {
constexpr std::string_view kDefaultTag = "Untagged";
}  // namespace

const std::vector<GameObject*>* ObjectStore::Tagged(std::string_view tag) const {
  const auto it = byTag_.find(tag);
  return it == byTag_.end() ? nullptr : &it->second;
}

void ObjectStore::OnTagChanged(GameObject& object, const std::string& oldTag) {
  ++lookups_;
  // Objects with the default tag are not in the index, so there is nothing to remove for them.
  // object.tag_ already holds the new tag at this point.
  if (oldTag != kDefaultTag)
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) std::erase(it->second, &object);
  if (object.tag_ == kDefaultTag) return;
  // Creation order is id order: keep each list sorted by id, so lookups find the first as a scan would.
  std::vector<GameObject*>& list = byTag_[object.tag_];
  const auto at = std::upper_bound(list.begin(), list.end(), object.id_,
                                   [](std::uint64_t id, const GameObject* o) { return id < o->id_; });
  list.insert(at, &object);
}

GameObject* ObjectStore::FindWithTag(std::string_view tag) const {
  if (tag != kDefaultTag) {
    // A remembered answer counts only if lookups_ has not moved since. A null answer is remembered
    // too, so asking again for a missing tag costs no search.
    for (const RecentTag& r : recentTags_)
      if (r.at == lookups_ && r.tag == tag) return r.found;
    GameObject* found = nullptr;
    if (const auto* list = Tagged(tag))
      for (GameObject* o : *list)
        if (o->activeInHierarchy_ && !o->destroying_) {
          found = o;
          break;
        }
    // The four slots are reused in turn, so a fifth different tag overwrites the oldest answer.
    RecentTag& slot = recentTags_[nextRecent_++ % recentTags_.size()];
    slot.tag.assign(tag);
    slot.found = found;
    slot.at = lookups_;
    return found;
  }
  // The default tag has no index entry, so this scans the objects in creation order and returns
  // the first match.
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> ObjectStore::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (tag != kDefaultTag) {
    if (const auto* list = Tagged(tag))
      for (GameObject* o : *list)
        if (o->activeInHierarchy_ && !o->destroying_) out.push_back(o);
    return out;
  }
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* ObjectStore::Find(std::string_view name) const {
  // Names are not indexed, so each call scans until the first match; with duplicate names the
  // oldest active object wins.
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroying_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<Component*> ObjectStore::FindComponents(detail::TypeMatch match, bool includeInactive) {
  std::vector<Component*> out;
  // Inside a build the tree is not activated yet: look at the objects themselves.
  if (includeInactive || batchDepth_ > 0 || activatingBuild_) {
    for (const auto& o : objects_) {
      if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (const auto& c : o->components_)
        if (match(*c)) out.push_back(c.get());
    }
    return out;
  }
  // Entries unlisted this frame stay in the list until EndOfFrame, so each is checked before use.
  for (const detail::ActiveEntry& e : Active(match))
    if (e.valid()) out.push_back(e.component);
  return out;
}

const std::vector<detail::ActiveEntry>& ObjectStore::Active(detail::TypeMatch match) {
  for (const TypeList& t : typeLists_)
    if (t.match == match) return t.entries;
  TypeList list{match, {}};
  // A new list starts from the components already active, in the same order; from then on List
  // keeps it up to date.
  for (const detail::ActiveEntry& e : active_)
    if (e.valid() && match(*e.component)) list.entries.push_back(e);
  typeLists_.push_back(std::move(list));
  // The reference lasts only until a list for another type is made, since typeLists_ may then
  // reallocate.
  return typeLists_.back().entries;
}

void ObjectStore::List(Component& c) {
  // A non-zero stamp means the component is already listed; adding it again would make lookups
  // return it twice.
  if (c.activeStamp_ != 0) return;
  c.activeStamp_ = nextStamp_++;
  if (nextStamp_ == 0) nextStamp_ = 1;  // 0 means "not listed"
  const detail::ActiveEntry e{&c, c.activeStamp_};
  active_.push_back(e);
  for (TypeList& t : typeLists_)
    if (t.match(c)) t.entries.push_back(e);
}

void ObjectStore::Unlist(Component& c) {
  if (c.activeStamp_ == 0) return;
  c.activeStamp_ = 0;  // its entries are stale from now on and go at the next compaction
  unlisted_ = true;
}

// ---------------------------------------------------------------- destruction

void ObjectStore::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroying_) return;
  if (delaySeconds > 0) {
    // Only a Ref is kept while the delay runs, and the object stays active and visible to lookups
    // until it falls due.
    delayedDestroy_.push_back({Ref<GameObject>(object), world_.time().time + delaySeconds});
    return;
  }
  // From here on lookups pass the object over, though it keeps its memory and its callbacks until
  // DestroyNow. The flag also makes a second request harmless.
  object.destroying_ = true;
  ++lookups_;
  pendingDestroy_.push_back(&object);
}

void ObjectStore::DestroyNow(std::vector<GameObject*> doomed) {
  SA_ASSERT(world_.phase() == FramePhase::Idle || world_.phase() == FramePhase::EndOfFrame,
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
        // An object doomed along with its ancestor turns up twice; seen makes sure it is torn down
        // once.
        if (!seen.insert(o).second) continue;
        o->destroying_ = true;
        ++lookups_;
        batch.push_back(o);
        for (Transform* ch : o->transform_.children_) stack.push_back(&ch->gameObject());
      }
    }
    doomed.clear();
    for (GameObject* o : batch) {
      for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        if (auto* col = dynamic_cast<Collider*>(c.get())) world_.physics_.EndPairsOf(*col);
        // OnDisable comes before OnDestroy and is left out if the component was already off. A
        // component that never had its Awake gets neither.
        if (c->awoken_ && c->enabled_ && o->activeInHierarchy_) c->OnDisable();
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        c->live_ = c->activeAndEnabled_ = false;
        Unlist(*c);
        world_.scheduler_.StopRoutines(*c);
      }
      all.push_back(o);
    }
    // Objects that an OnDestroy above asked to destroy become the next round. Those already in
    // seen are dropped, so the loop ends when a round dooms nothing new.
    for (GameObject* o : pendingDestroy_)
      if (!seen.count(o)) doomed.push_back(o);
    pendingDestroy_.clear();
  }
  if (all.empty()) return;
  std::erase_if(relist_, [](Component* c) { return c->destroyed_; });
  ++structure_;
  ++lookups_;

  // Drop every pointer to the doomed components before freeing them.
  auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
  for (auto* list : {&phases_.starts, &phases_.fixedUpdates, &phases_.updates, &phases_.lateUpdates,
                     &phases_.afterFixed, &phases_.afterUpdates, &phases_.afterLate})
    std::erase_if(*list, dead);
  auto gone = [](const detail::ActiveEntry& e) { return e.component->destroyed_; };
  // The test reads the component itself, so it has to run before objects_ lets go of the owners.
  std::erase_if(active_, gone);
  for (TypeList& t : typeLists_) std::erase_if(t.entries, gone);
  world_.physics_.ForgetDestroyed();
  // A routine's locals may still refer to its owner: free the frames while the owners exist.
  world_.scheduler_.ForgetDestroyed();

  for (GameObject* o : all) {
    if (o->tag_ != kDefaultTag)
      if (auto it = byTag_.find(o->tag_); it != byTag_.end()) std::erase(it->second, o);
    // Only a surviving parent needs the child taken out of its list; a doomed one has its whole
    // list cleared in this loop.
    if (Transform* p = o->transform_.parent_; p && !seen.count(&p->gameObject())) std::erase(p->children_, &o->transform_);
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  // This frees the objects, so it comes last, after the lists, physics, the scheduler and the tag
  // index have dropped them.
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return seen.count(o.get()) != 0; });
}

void ObjectStore::EndOfFrame(double now) {
  // Delayed destroys that have fallen due go with this frame's.
  std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) {
    GameObject* object = d.object.get();
    // An object that went away in the meantime gives null, and its entry is dropped without
    // waiting for the due time.
    if (object && d.due > now) return false;
    // With a delay of 0, Destroy only adds to pendingDestroy_, so it does not change the vector
    // being filtered here.
    if (object) Destroy(*object, 0);
    return true;
  });
  if (!pendingDestroy_.empty()) DestroyNow(std::move(pendingDestroy_));
  pendingDestroy_.clear();
  if (!relist_.empty()) Relist();
  if (unlisted_) {
    unlisted_ = false;
    // A component switched off and on again has a new stamp. If it was listed as 5 and is now 9,
    // the entry with 5 goes and the one with 9 stays.
    auto stale = [](const detail::ActiveEntry& e) { return e.component->activeStamp_ != e.stamp; };
    std::erase_if(active_, stale);
    for (TypeList& t : typeLists_) std::erase_if(t.entries, stale);
  }
}

void ObjectStore::UnloadScene() {
  std::vector<GameObject*> doomed;
  // Children are left out because DestroyNow expands each root to its whole subtree.
  for (const auto& o : objects_)
    if (!o->parent() && !o->persistent_) doomed.push_back(o.get());
  DestroyNow(std::move(doomed));
}

// ---------------------------------------------------------------- templates

void ObjectStore::RegisterTemplate(std::string name, std::function<GameObject&(World&)> build) {
  for (auto& t : templates_)
    if (t.name == name) {
      // Registering a name again replaces its builder, so names stay unique and Instantiate finds
      // the latest one.
      t.build = std::move(build);
      return;
    }
  templates_.push_back({std::move(name), std::move(build)});
}

bool ObjectStore::HasTemplate(std::string_view name) const {
  return std::any_of(templates_.begin(), templates_.end(), [&](const Template& t) { return t.name == name; });
}

GameObject* ObjectStore::Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation,
                                     GameObject* parent) {
  auto it = std::find_if(templates_.begin(), templates_.end(), [&](const Template& t) { return t.name == templateName; });
  if (it == templates_.end()) {
    world_.Log("Instantiate: no template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  // The batch holds back Awake until the clone has its name, parent, position and rotation, so
  // Awake sees the final values.
  BeginBatch();
  GameObject& root = it->build(world_);
  root.SetName(it->name + "(Clone)");
  if (parent) root.transform_.SetParent(&parent->transform_, false);
  root.transform_.SetPosition(position);
  root.transform_.SetRotation(rotation);
  // Flags may have been computed before re-parenting.
  OnSetActive(root, root.activeSelf_);
  EndBatch();
  return &root;
}

// ---------------------------------------------------------------- starts

void ObjectStore::RunStarts() {
  std::vector<Component*>& starts = phases_.starts;
  // Start may queue more components, which can reallocate the vector. Hence the fixed count and
  // the access by index.
  const std::size_t n = starts.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = starts[i];
    if (c->destroyed_) continue;
    if (c->enabled_ && c->object_->activeInHierarchy_) {
      // Marked as started before the call, so a Start that disables and enables its own component
      // does not queue it again.
      c->started_ = true;
      c->startQueued_ = false;
      c->RefreshLive();
      c->Start();
    } else {
      // Waiting entries move to the front in their old order, and startQueued_ stays true so they
      // are not added twice. With n = 5, two kept and one queued meanwhile, the erase below
      // removes places 2 to 4 and leaves three entries.
      starts[kept++] = c;  // waits until it is first enabled and active
    }
  }
  // Starts queued during this phase run next frame.
  starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(kept), starts.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine
