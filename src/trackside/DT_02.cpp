/*
 * Hands its own object and two clip names to PlayObstacleClips.
 */
#include "trackside/DT_02.h"

#include "trackside/ObstacleClips.h"

void DT_02::Start() { PlayObstacleClips(gameObject(), {"stake1a", "stake1b"}, true); }
