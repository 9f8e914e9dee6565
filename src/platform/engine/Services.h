// What a component may call on the running game besides its own object: the log, scenes, the store,
// random numbers, the application, object lookups, templates and destruction. Time and the clock are in
// Time.h, delayed calls and routines on Component, input in Input.h. Each acts on the current world (the
// one most recently constructed and still alive).
//
// Components include this, never World.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace prefs {
class PrefsStore;
}

namespace engine {

struct Debug {
  // One line of the engine log (kept for tests, echoed by the runner).
  static void Log(std::string_view line);
};

struct SceneManager {
  // At the end of this frame; an unknown index or name is logged and ignored.
  static std::shared_ptr<const AsyncLoad> LoadScene(int buildIndex);
  static std::shared_ptr<const AsyncLoad> LoadScene(std::string_view name);
  // In the background: the scene's steps run one a frame, and the handle shows the progress.
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  // The load in progress, or nullptr.
  static std::shared_ptr<const AsyncLoad> CurrentLoad();
  static int GetActiveSceneIndex();
  static const std::string& GetActiveSceneName();
  static int sceneCountInBuildSettings();
};

struct Random {
  // [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value() { return Range(0.0f, 1.0f); }
};

struct Application {
  static void Quit();
  // Seconds of no input before the screen may sleep; kNeverSleep keeps it on.
  static constexpr int kNeverSleep = -1;
  static void SetSleepTimeout(int seconds);
  static const std::string& identifier();
  static const std::string& productName();
};

// The saved-progress store.
prefs::PrefsStore& Prefs();

// Runs `hook(fixedDelta)` in every physics step after the followers (a 2D physics world steps here), for as
// long as `owner` exists.
void AddFixedStepHook(const Object& owner, std::function<void(float)> hook);

// A fresh copy of a registered template, named "<name>(Clone)"; an unknown name is logged, nullptr.
GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                        glm::quat rotation = glm::quat(1, 0, 0, 0));
// Removed at the end of the frame (or of the frame in which `delaySeconds` of game time have passed).
void Destroy(GameObject& object, float delaySeconds = 0);
// The root of `object` survives scene loads, with everything below it.
void DontDestroyOnLoad(GameObject& object);

// Changes whenever objects are created, destroyed, re-parented or (de)activated, or gain a component.
std::uint64_t StructureVersion();

// First active object with the tag / name, in creation order; nullptr when there is none.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* Find(std::string_view name);

// The components of type T on active objects, in activation order, kept by the world as objects are
// activated and deactivated (no scan of every component). A range stays valid until the end of the frame:
// components deactivated meanwhile are skipped, ones activated after the range was taken are not visited.
template <class T>
class ActiveRange {
 public:
  explicit ActiveRange(const std::vector<detail::ActiveEntry>& list) : list_(&list), end_(list.size()) {}

  class iterator {
   public:
    iterator(const std::vector<detail::ActiveEntry>* list, std::size_t i, std::size_t end)
        : list_(list), i_(i), end_(std::min(end, list->size())) {
      Skip();
    }
    T* operator*() const { return static_cast<T*>((*list_)[i_].component); }
    iterator& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    void Skip() {
      while (i_ < end_ && !(*list_)[i_].valid()) ++i_;
    }
    const std::vector<detail::ActiveEntry>* list_;
    std::size_t i_, end_;
  };

  iterator begin() const { return iterator(list_, 0, end_); }
  iterator end() const { return iterator(list_, std::min(end_, list_->size()), end_); }
  bool empty() const { return begin() == end(); }
  std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

 private:
  const std::vector<detail::ActiveEntry>* list_;
  std::size_t end_;
};

namespace detail {
const std::vector<ActiveEntry>& ActiveEntries(TypeMatch match);
std::vector<Component*> FindComponents(TypeMatch match, bool includeInactive);
}  // namespace detail

template <class T>
ActiveRange<T> Active() {
  return ActiveRange<T>(detail::ActiveEntries(&detail::IsA<T>));
}

// Components of type T on active objects (or on every object), in activation (or creation) order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : detail::FindComponents(&detail::IsA<T>, includeInactive)) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  const auto all = detail::FindComponents(&detail::IsA<T>, includeInactive);
  return all.empty() ? nullptr : static_cast<T*>(all.front());
}

}  // namespace engine
