// SceneLoader: the build list and scene loads. A load requested during a frame happens at its end, so the
// code after the request still runs in the old scene; a background load is the same, reported when done.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct SceneEntry {
  std::string name;
  std::function<void(World&)> build;
};

// Progress of a background scene load.
struct AsyncLoad {
  bool isDone = false;
  int sceneIndex = -1;
};

class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}

  void SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  // -1 for a name not in the build list.
  int IndexOf(std::string_view name) const;

  // Unknown indexes and names are logged and ignored (an async load then never completes).
  void Request(int buildIndex);
  void Request(std::string_view name);
  std::shared_ptr<AsyncLoad> RequestAsync(int buildIndex);
  std::shared_ptr<AsyncLoad> RequestAsync(std::string_view name);
  bool pending() const { return pendingLoad_ >= 0; }

  // Replaces the loaded scene now: unloads what does not survive loads, then builds the scene.
  void LoadNow(int buildIndex);
  // Runs the requested load, if any, and reports the background loads done.
  void RunPending();

  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  void RequestIndex(int buildIndex, std::shared_ptr<AsyncLoad> progress);

  World& world_;
  std::vector<SceneEntry> buildList_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  int pendingLoad_ = -1;
  std::vector<std::shared_ptr<AsyncLoad>> pendingProgress_;
};

}  // namespace engine
