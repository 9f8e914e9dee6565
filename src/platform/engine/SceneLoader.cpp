/*
 * Turns scene requests into loads and carries them out, one pending load at a time in load_. A
 * request checks its index, marks the load it displaces as replaced and fills the slot; RunPending
 * later runs the steps and the build from there, while LoadNow does both at once with a load of
 * its own. Whoever asked shares the AsyncLoad handle, which is how progress, completion and errors
 * get back to them.
 */
#include "platform/engine/SceneLoader.h"

#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

// When two entries share a name the first wins, so the later one can be reached only by its index.
int SceneLoader::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index must be in range already, as both callers make sure. An entry without prepare gives a
// load with no steps and an empty prep.build, so Build falls back to the entry's own.
std::unique_ptr<SceneLoader::Load> SceneLoader::MakeLoad(int buildIndex, bool background) const {
  auto load = std::make_unique<Load>();
  load->index = buildIndex;
  load->background = background;
  load->handle = std::make_shared<AsyncLoad>();
  load->handle->sceneIndex = buildIndex;
  const SceneEntry& entry = buildList_[static_cast<std::size_t>(buildIndex)];
  if (entry.prepare) load->prep = entry.prepare();
  return load;
}

std::shared_ptr<AsyncLoad> SceneLoader::Refuse(const char* what, std::string problem) {
  world_.Log(std::string(what) + ": " + problem);
  auto refused = std::make_shared<AsyncLoad>();
  refused->error = std::move(problem);
  return refused;
}

std::shared_ptr<AsyncLoad> SceneLoader::RequestIndex(int buildIndex, bool background, const char* what) {
  if (buildIndex < 0 || buildIndex >= sceneCount())
    return Refuse(what, "no scene with build index " + std::to_string(buildIndex) + " in the build list of " +
                            std::to_string(sceneCount()));
  // Must come before the assignment, which frees the old Load; its handle lives on with whoever
  // holds it and is their only sign that the load was dropped.
  if (load_) load_->handle->replaced = true;
  load_ = MakeLoad(buildIndex, background);
  return load_->handle;
}

std::shared_ptr<AsyncLoad> SceneLoader::Request(int buildIndex) { return RequestIndex(buildIndex, false, "LoadScene"); }

std::shared_ptr<AsyncLoad> SceneLoader::Request(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) return Refuse("LoadScene", "no scene named \"" + std::string(name) + "\" in the build list");
  return Request(index);
}

std::shared_ptr<AsyncLoad> SceneLoader::RequestAsync(int buildIndex) {
  return RequestIndex(buildIndex, true, "LoadSceneAsync");
}

std::shared_ptr<AsyncLoad> SceneLoader::RequestAsync(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) return Refuse("LoadSceneAsync", "no scene named \"" + std::string(name) + "\" in the build list");
  return RequestAsync(index);
}

// Needs a step still to run: the index is not checked here. After a failure stepsDone stays put,
// and the callers give up the load instead of trying the step again.
bool SceneLoader::RunStep(Load& load) {
  std::string problem = load.prep.steps[load.stepsDone]();
  if (!problem.empty()) {
    world_.Log("LoadScene: \"" + buildList_[static_cast<std::size_t>(load.index)].name + "\" not loaded: " + problem);
    load.handle->error = std::move(problem);
    return false;
  }
  // With three steps a background load shows 0.25, 0.5 and 0.75, and Build then sets 1.
  ++load.stepsDone;
  // The build is the last share of the bar, so a finished step never shows as done.
  if (load.background)
    load.handle->progress = static_cast<float>(load.stepsDone) / static_cast<float>(load.prep.steps.size() + 1);
  return true;
}

void SceneLoader::Build(Load& load) {
  const SceneEntry& entry = buildList_[static_cast<std::size_t>(load.index)];
  world_.prefs().SaveSoon();  // the write runs in the background; quit waits for it
  world_.objects_.UnloadScene();
  // Set before the build runs, so code called by the build already reads the new scene's index and
  // name.
  sceneIndex_ = load.index;
  sceneName_ = entry.name;
  world_.objects_.BeginBatch();
  (load.prep.build ? load.prep.build : entry.build)(world_);
  world_.objects_.EndBatch();
  load.handle->progress = 1.0f;
  load.handle->isDone = true;
}

void SceneLoader::LoadNow(int buildIndex) {
  SA_ASSERT(buildIndex >= 0 && buildIndex < sceneCount(), "LoadSceneNow: build index outside the build list");
  // The pending load is given up before the first step runs, so it is gone even when this load
  // then fails.
  if (load_) load_->handle->replaced = true;
  load_.reset();
  std::unique_ptr<Load> load = MakeLoad(buildIndex, false);
  while (load->stepsDone < load->prep.steps.size())
    if (!RunStep(*load)) return;
  Build(*load);
}

bool SceneLoader::RunPending() {
  if (!load_) return false;
  Load& load = *load_;
  // Returns even after the last step, so a background load with two steps takes three calls: step,
  // step, build. One without steps builds on the first call.
  if (load.background && load.stepsDone < load.prep.steps.size()) {
    if (!RunStep(load)) load_.reset();
    return false;
  }
  while (load.stepsDone < load.prep.steps.size())
    if (!RunStep(load)) {
      load_.reset();
      return false;
    }
  // Out of the slot first: the new scene's Awake may ask for another load.
  std::unique_ptr<Load> building = std::move(load_);
  Build(*building);
  return true;
}

}  // namespace engine
