/*
 * Registers its own object with the engine once, on waking.
 */
#include "util/Dontdestroyonload.h"

void Dontdestroyonload::Awake() { engine::DontDestroyOnLoad(gameObject()); }
