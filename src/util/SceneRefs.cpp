/*
 * Checks a component's references in the order listed and reports on the console log.
 */
#include "util/SceneRefs.h"

#include <string>

#include "platform/engine/Services.h"

bool RefsSet(const engine::Component& owner, std::initializer_list<std::pair<const char*, bool>> refs) {
  for (const auto& [field, set] : refs) {
    if (set) continue;
    engine::Debug::Log(owner.TypeName() + " on \"" + owner.gameObject().name() + "\": " + field + " is not set");
    // Later unset fields are logged only once this one is set.
    return false;
  }
  return true;
}
