#include "rewards/RewardedVideoOffers.h"

#include "platform/prefs/PrefsStore.h"
#include "rewards/AdsController.h"
#include "util/Balance.h"

namespace {
// "RewardedVideo" is the hand-over: the controller sets it to 1 when it has started a video. The button
// goes at once, so a video is paid once; the payment waits until the video has left the screen.
void Offer(prefs::Key balance, int amount, const engine::Ref<engine::GameObject>& button) {
  auto& store = engine::Prefs();
  store.SetInt("RewardedVideo", 0);
  AdsController* ads = AdsController::Instance();
  if (ads) ads->ShowRewardedVideo();
  if (!ads || store.GetInt("RewardedVideo") != 1) return;
  if (button)
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = false;
  store.SetInt("RewardedVideo", 0);
  ads->AfterRewardedVideo([balance, amount] {
    auto& store = engine::Prefs();
    store.SetInt(balance, AddBalance(store.GetInt(balance), amount));
  });
}
}  // namespace

void RewardedVideoOffers::coins_bundle_rew() { Offer("totalscore", 50, Rewarded_Coins); }
void RewardedVideoOffers::Gems_bundle_rew() { Offer("totalgems", 5, Rewarded_Gems); }

std::span<const engine::Operation> RewardedVideoOffers::Operations() const {
  static constexpr engine::Operation ops[] = {
      engine::Op<&RewardedVideoOffers::coins_bundle_rew>("coins_bundle_rew"),
      engine::Op<&RewardedVideoOffers::Gems_bundle_rew>("Gems_bundle_rew"),
  };
  return ops;
}
