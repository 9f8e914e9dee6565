/*
 * Copies the store's save-failed state onto the notice every frame.
 */
#include "screens/SaveNotice.h"

#include "platform/prefs/PrefsStore.h"
#include "screens/ScreenCalls.h"

void SaveNotice::LateUpdate() { screens::SetShown(notice, engine::Prefs().LastSaveFailed()); }
