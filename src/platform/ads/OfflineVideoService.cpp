/*
 * Each placement goes from a running load timer to ready, then to shown, and back to a timer once
 * its card closes. Update drives the timers and the card's clock; Show and CloseCard open and end
 * the single card. A refused show waits in due_ for the next Update.
 */
#include "platform/ads/OfflineVideoService.h"

namespace ads {

OfflineVideoService::OfflineVideoService(OfflineSettings s, std::vector<std::string> placements)
    : settings(std::move(s)), random_(settings.seed) {
  for (auto& name : placements) placements_[std::move(name)];
}

void OfflineVideoService::Initialize(const std::string& gameId, bool testMode) {
  gameId_ = gameId;
  testMode_ = testMode;
  if (initialized_) return;
  initialized_ = true;
  for (auto& [name, p] : placements_) StartLoad(p);
}

bool OfflineVideoService::IsReady(const std::string& placement) const {
  const auto it = placements_.find(placement);
  return it != placements_.end() && it->second.ready;
}

void OfflineVideoService::Show(const std::string& placement, std::function<void(ShowResult)> resultCallback) {
  const auto it = placements_.find(placement);
  if (settings.failShow || card_ || it == placements_.end() || !it->second.ready) {
    // Queued, not called, so the callback never runs inside Show; Update delivers it even before
    // Initialize.
    due_.push_back([cb = std::move(resultCallback)] {
      if (cb) cb(ShowResult::Failed);
    });
    return;
  }
  it->second.ready = false;
  card_ = HouseCard{CardKind::Video, placement, 0.0, settings.closableAfterSeconds, settings.videoSeconds};
  cardCallback_ = std::move(resultCallback);
}

bool OfflineVideoService::CloseCard() {
  if (!card_ || !card_->closable()) return false;
  const bool watched = card_->watched();
  const std::string name = card_->name;
  // The card is cleared before the callback runs, so that callback can already show another ready
  // placement.
  card_.reset();
  if (auto it = placements_.find(name); it != placements_.end()) StartLoad(it->second);
  auto cb = std::move(cardCallback_);
  cardCallback_ = nullptr;
  if (cb) cb(watched ? ShowResult::Finished : ShowResult::Skipped);
  return true;
}

void OfflineVideoService::SetReady(const std::string& placement, bool ready) {
  Placement& p = placements_[placement];
  p.ready = ready;
  p.loadLeft.reset();
}

void OfflineVideoService::Update(double dt) {
  if (card_) card_->secondsShown += dt;
  if (initialized_) {
    for (auto& [name, p] : placements_) {
      if (!p.loadLeft) continue;
      *p.loadLeft -= dt;
      if (*p.loadLeft > 0.0) continue;
      // The draw lies in [0, 1), so a fill of 1 always succeeds and 0 never does; offline skips
      // the draw.
      const bool fills = !settings.offline && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings.fill;
      if (fills) {
        p.ready = true;
        p.loadLeft.reset();
      } else {
        StartLoad(p);  // the service keeps trying on its own, one delay apart
      }
    }
  }
  std::vector<std::function<void()>> now;
  // Swapped out first because a callback may call Show and append to due_; that entry waits for
  // the next Update.
  now.swap(due_);
  for (auto& f : now) f();
}

}  // namespace ads
