/*
 * Both blade clips start together, looping, on this component's object.
 */
#include "trackside/DT_04.h"

#include "trackside/ObstacleClips.h"

void DT_04::Start() { PlayObstacleClips(gameObject(), {"blade_col1", "blade1"}, true); }
