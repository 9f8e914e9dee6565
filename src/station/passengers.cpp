#include "station/passengers.h"


void passengers::Awake() { instance = this; }

void passengers::Start() { levelscore = 0; }
