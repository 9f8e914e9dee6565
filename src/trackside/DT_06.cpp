/*
 * Looks the spikes up by tag at each entry; finding none does nothing.
 */
#include "trackside/DT_06.h"

#include "trackside/ObstacleClips.h"

void DT_06::OnTriggerEnter(engine::Collider&) {
  if (engine::GameObject* spikes = engine::FindWithTag("spikes")) PlayObstacleClips(*spikes, {"spikes"}, false);
}
