// The state that crosses component boundaries lives in static and singleton fields of the classes that
// own it (TrainManager, SplineController, GameOver, GUIManager, ...). It lasts for the whole process, as
// the game expects; this puts all of it back to its process-start values, so that tests that run one
// after another in one process do not leak into each other.
#pragma once

void ResetSharedState();
