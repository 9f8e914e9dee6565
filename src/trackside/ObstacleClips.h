// The animated obstacles' one step: start clips on an object's animation component, each start stopping
// the other clips of its layer.
#pragma once

#include <initializer_list>

#include "platform/engine/Fwd.h"

// `loop` makes every clip of the component loop. An object without an animation component is left alone.
void PlayObstacleClips(engine::GameObject& object, std::initializer_list<const char*> clips, bool loop);
