/*
 * Starts two looping clips on its own object's animation component.
 */
#include "trackside/DT_01.h"

#include "trackside/ObstacleClips.h"

void DT_01::Start() { PlayObstacleClips(gameObject(), {"arm", "trunk"}, true); }
