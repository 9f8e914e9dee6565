/*
 * Polls the crash trigger's flag every frame, so the trigger needs no list of these objects.
 */
#include "trackside/Destroytrain.h"

#include "trackside/GameOverTrigger.h"

void Destroytrain::Update() {
  if (auto crash = GameOverTrigger::Instance(); crash && crash->traindestroy) engine::Destroy(gameObject());
}
