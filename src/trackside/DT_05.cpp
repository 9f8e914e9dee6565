/*
 * Passes a single clip, so nothing else competes for its layer.
 */
#include "trackside/DT_05.h"

#include "trackside/ObstacleClips.h"

void DT_05::Start() { PlayObstacleClips(gameObject(), {"blade2"}, true); }
