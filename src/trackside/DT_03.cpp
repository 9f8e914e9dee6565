/*
 * Starts its clips once, looping, through the shared obstacle helper.
 */
#include "trackside/DT_03.h"

#include "trackside/ObstacleClips.h"

void DT_03::Start() { PlayObstacleClips(gameObject(), {"trunk_col2", "trunk2"}, true); }
