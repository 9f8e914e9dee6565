/*
 * Gives components free functions and static calls that pass straight on to a World, so they need
 * not know that class. Nothing is stored here: most calls look up the current world each time, so
 * the same call acts on another world once the current one changes. Destroy and DontDestroyOnLoad
 * instead use the world of the object they are given.
 */
#include "platform/engine/Services.h"

#include "platform/engine/World.h"

namespace engine {

void Debug::Log(std::string_view line) { World::Current().Log(line); }

std::shared_ptr<const AsyncLoad> SceneManager::LoadScene(int buildIndex) {
  return World::Current().LoadScene(buildIndex);
}
std::shared_ptr<const AsyncLoad> SceneManager::LoadScene(std::string_view name) {
  return World::Current().LoadScene(name);
}
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  return World::Current().LoadSceneAsync(buildIndex);
}
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  return World::Current().LoadSceneAsync(name);
}
std::shared_ptr<const AsyncLoad> SceneManager::CurrentLoad() { return World::Current().currentLoad(); }
int SceneManager::GetActiveSceneIndex() { return World::Current().sceneIndex(); }
const std::string& SceneManager::GetActiveSceneName() { return World::Current().sceneName(); }
int SceneManager::sceneCountInBuildSettings() { return World::Current().sceneCount(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // Covers reversed bounds too, which the distribution does not allow. Past this check
  // maxExclusive is above some other int, so taking 1 from it cannot overflow; Range(0, 3) gives
  // 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(World::Current().random());
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Written as a negated test so that a NaN bound also ends here, since comparisons with NaN are
  // false.
  if (!(maxInclusive > minInclusive)) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  // Draws from the same source as the integer overload, so adding a draw of either kind shifts the
  // results of later ones.
  return d(World::Current().random());
}

void Application::Quit() { World::Current().RequestQuit(); }
void Application::SetSleepTimeout(int seconds) { World::Current().sleepTimeout = seconds; }
const std::string& Application::identifier() { return World::Current().settings().applicationId; }
const std::string& Application::productName() { return World::Current().settings().productName; }

prefs::PrefsStore& Prefs() { return World::Current().prefs(); }

void AddFixedStepHook(const Object& owner, std::function<void(float)> hook) {
  World::Current().AddFixedStepHook(owner, std::move(hook));
}

GameObject* Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation) {
  return World::Current().Instantiate(templateName, position, rotation);
}

// Asks the object's own world, which may not be the current one if another was constructed later.
void Destroy(GameObject& object, float delaySeconds) { object.world().Destroy(object, delaySeconds); }
void DontDestroyOnLoad(GameObject& object) { object.world().DontDestroyOnLoad(object); }

GameObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}
GameObject* Find(std::string_view name) { return World::Current().Find(name); }
std::uint64_t StructureVersion() { return World::Current().objects_.structureVersion(); }

namespace detail {
// Returned by reference because ActiveRange keeps a pointer to this list and reads it while
// iterating; a copy would be gone by then.
const std::vector<ActiveEntry>& ActiveEntries(TypeMatch match) { return World::Current().objects_.Active(match); }
// The templates in the header cast the results to T without checking, so match must accept only
// components that really are a T.
std::vector<Component*> FindComponents(TypeMatch match, bool includeInactive) {
  return World::Current().objects_.FindComponents(match, includeInactive);
}
}  // namespace detail

}  // namespace engine
