/*
 * Starts the named clips in list order on one component.
 */
#include "trackside/ObstacleClips.h"

#include "platform/engine/Animation.h"
#include "platform/engine/GameObject.h"

void PlayObstacleClips(engine::GameObject& object, std::initializer_list<const char*> clips, bool loop) {
  auto* animation = object.GetComponent<engine::Animation>();
  if (!animation) return;
  // The wrap mode belongs to the component, so one assignment before the loop covers the clips;
  // without `loop` it stays untouched.
  if (loop) animation->wrapMode = engine::WrapMode::Loop;
  for (const char* clip : clips) animation->Play(clip, engine::PlayMode::StopSameLayer);
}
