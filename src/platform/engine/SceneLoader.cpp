#include "platform/engine/SceneLoader.h"

#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

int SceneLoader::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneLoader::RequestIndex(int buildIndex, std::shared_ptr<AsyncLoad> progress) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    world_.Log("LoadScene: no scene with build index " + std::to_string(buildIndex) + " in the build list of " +
               std::to_string(sceneCount()));
    return;
  }
  pendingLoad_ = buildIndex;
  if (progress) {
    progress->sceneIndex = buildIndex;
    pendingProgress_.push_back(std::move(progress));
  }
}

void SceneLoader::Request(int buildIndex) { RequestIndex(buildIndex, nullptr); }

void SceneLoader::Request(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    world_.Log("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
    return;
  }
  RequestIndex(index, nullptr);
}

std::shared_ptr<AsyncLoad> SceneLoader::RequestAsync(int buildIndex) {
  auto progress = std::make_shared<AsyncLoad>();
  RequestIndex(buildIndex, progress);
  return progress;
}

std::shared_ptr<AsyncLoad> SceneLoader::RequestAsync(std::string_view name) {
  const int index = IndexOf(name);
  if (index < 0) {
    world_.Log("LoadSceneAsync: no scene named \"" + std::string(name) + "\" in the build list");
    return std::make_shared<AsyncLoad>();
  }
  return RequestAsync(index);
}

void SceneLoader::LoadNow(int buildIndex) {
  SA_ASSERT(buildIndex >= 0 && buildIndex < sceneCount(), "LoadSceneNow: build index outside the build list");
  world_.prefs().SaveSoon();  // the write runs in the background; quit waits for it
  world_.objects_.UnloadScene();
  sceneIndex_ = buildIndex;
  sceneName_ = buildList_[static_cast<std::size_t>(buildIndex)].name;
  world_.objects_.BeginBatch();
  buildList_[static_cast<std::size_t>(buildIndex)].build(world_);
  world_.objects_.EndBatch();
}

void SceneLoader::RunPending() {
  if (pendingLoad_ < 0) return;
  LoadNow(std::exchange(pendingLoad_, -1));
  for (auto& p : pendingProgress_) p->isDone = true;
  pendingProgress_.clear();
}

}  // namespace engine
