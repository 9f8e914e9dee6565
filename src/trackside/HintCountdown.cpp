#include "trackside/HintCountdown.h"

#include "platform/engine/Services.h"
#include "util/SceneRefs.h"

void StepHint(const engine::Component& owner, float& timeDelay, float length, float idle,
              const engine::Ref<engine::GameObject>& hint, const char* hintField) {
  if (timeDelay > length) return;  // idle
  timeDelay -= engine::Time::deltaTime();
  if (hint) hint->SetActive(true);
  if (timeDelay <= 0.0f) {
    // A missing hint is reported once a showing, at its end.
    if (RefsSet(owner, {{hintField, bool(hint)}})) hint->SetActive(false);
    timeDelay = idle;
  }
}
