/*
 * Stores a raw pointer beside its owner's lifetime token, so Current tests the token before it
 * hands the pointer out.
 */
#include "rewards/AdvertCalls.h"

#include "platform/engine/Ref.h"
#include "progress/SharedState.h"

AdvertCalls* AdvertCalls::Current() {
  auto& s = shared.AdvertCalls;
  return s.owner.expired() ? nullptr : s.calls;
}

void AdvertCalls::Register(const engine::Object& owner, AdvertCalls& calls) {
  shared.AdvertCalls = {owner.lifetime(), &calls};
}
