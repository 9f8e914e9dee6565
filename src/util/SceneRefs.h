// A reference that the level designer left empty stops the operation that needs it; the log names the
// component, its object and the field, so the scene can be mended.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/engine/Fwd.h"

// True when every listed reference is set; otherwise logs the first one that is not.
bool RefsSet(const engine::Component& owner, std::initializer_list<std::pair<const char*, bool>> refs);
