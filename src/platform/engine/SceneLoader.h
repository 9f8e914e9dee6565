// SceneLoader: the build list and scene loads. A load requested during a frame happens at its end, so the
// code after the request still runs in the old scene. A scene may have preparation steps (reading and
// checking its files, never touching the world): a background load runs one step at the end of each frame
// and builds at the end of the frame after the last, so a loading screen has real progress to show; a
// plain load runs them all at once before the build.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// What one load of a scene with steps does. A step returns what is wrong (the load stops there and the old
// scene stays) or an empty string; the build then uses what the steps left in state they share.
struct ScenePreparation {
  std::vector<std::function<std::string()>> steps;
  std::function<void(World&)> build;
};

struct SceneEntry {
  std::string name;
  std::function<void(World&)> build;
  // Set for a scene with steps: a fresh preparation for each load, whose build is used instead of `build`.
  std::function<ScenePreparation()> prepare = nullptr;
};

// Progress of a scene load, shared with whoever asked for it.
struct AsyncLoad {
  bool isDone = false;
  int sceneIndex = -1;
  float progress = 0.0f;  // 0 to 1, rising; 1 exactly when done
  bool replaced = false;  // a newer request took over: this one never completes
  std::string error;      // why it failed (unknown scene, a step's problem): it never completes
};

class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}

  void SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
  int sceneCount() const { return static_cast<int>(buildList_.size()); }
  // -1 for a name not in the build list.
  int IndexOf(std::string_view name) const;

  // A request replaces the one not yet done, if any (the newer wins, its steps start over). Unknown indexes
  // and names are logged and ignored: the load in progress goes on, and the handle returned carries the error.
  std::shared_ptr<AsyncLoad> Request(int buildIndex);
  std::shared_ptr<AsyncLoad> Request(std::string_view name);
  std::shared_ptr<AsyncLoad> RequestAsync(int buildIndex);
  std::shared_ptr<AsyncLoad> RequestAsync(std::string_view name);
  // A load is in progress: RunPending has work at the end of this frame.
  bool pending() const { return load_ != nullptr; }
  // The load in progress, or nullptr.
  std::shared_ptr<const AsyncLoad> current() const { return load_ ? load_->handle : nullptr; }

  // Replaces the loaded scene now (steps, then unloading what does not survive loads, then the build); a
  // failing step is logged and the old scene stays. Any load in progress is dropped.
  void LoadNow(int buildIndex);
  // One frame's share of the load in progress: the next step of a background load, or the rest of the steps
  // and the build. True when a scene was built.
  bool RunPending();

  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  struct Load {
    int index = -1;
    bool background = false;
    std::shared_ptr<AsyncLoad> handle;
    ScenePreparation prep;
    std::size_t stepsDone = 0;
  };

  // A request that cannot be carried out: logged, and a handle that says why and never completes.
  std::shared_ptr<AsyncLoad> Refuse(const char* what, std::string problem);
  std::shared_ptr<AsyncLoad> RequestIndex(int buildIndex, bool background, const char* what);
  std::unique_ptr<Load> MakeLoad(int buildIndex, bool background) const;
  // Runs the next step; false (logged, reported on the handle) when it failed.
  bool RunStep(Load& load);
  void Build(Load& load);

  World& world_;
  std::vector<SceneEntry> buildList_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  std::unique_ptr<Load> load_;
};

}  // namespace engine
