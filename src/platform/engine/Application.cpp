#include "platform/engine/Application.h"

#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

ApplicationEvents& ApplicationEvents::Current() { return World::Current().application(); }

void ApplicationEvents::FocusChanged(bool focused) {
  SA_ASSERT(world_.phase() == FramePhase::Idle, "ApplicationEvents::FocusChanged inside a frame");
  FocusChange change{focused};
  focusChanged.Invoke(change);
  // A phone may end a game in the background without warning: what was played is handed over now.
  if (!focused) world_.prefs().SaveSoon();
}

}  // namespace engine
