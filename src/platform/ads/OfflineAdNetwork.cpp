/*
 * Serves adverts from timers and a queue instead of a connection. Each view owns a Slot, and the
 * network keeps raw pointers to the attached ones. Update counts loads down, queues their outcomes
 * in due_ and then fires them through the slot's event pointers, while touches on a card or banner
 * fire directly. Queued events and the open card name their slot by id, not pointer, so an event
 * for a destroyed view finds nothing and is dropped.
 */
#include "platform/ads/OfflineAdNetwork.h"

#include <algorithm>

namespace ads {
namespace {
using Slot = OfflineAdNetwork::Slot;

// The views only forward to the network through their slot; a view outliving its network goes quiet.
class OfflineBanner : public BannerView {
 public:
  OfflineBanner(OfflineAdNetwork& network, const std::string& unitId, AdSize size, AdPosition position) {
    slot_.kind = Slot::Kind::Banner;
    slot_.unitId = unitId;
    slot_.size = size;
    slot_.position = position;
    // The slot points at this view's own events member, so handlers subscribed after creation are
    // seen too.
    slot_.events = &events;
    network.Attach(slot_);
  }
  // Takes the slot off the network's list before its memory goes; after an earlier Destroy the
  // network pointer is null and this does nothing.
  ~OfflineBanner() override { Destroy(); }
  void LoadAd(const AdRequest& request) override {
    if (slot_.network) slot_.network->StartLoad(slot_, request);
  }
  // Only the flag changes, so it may be set before the load ends; Banners() combines it with
  // loaded.
  void Show() override { slot_.hidden = false; }
  void Hide() override { slot_.hidden = true; }
  void Destroy() override {
    if (slot_.network) slot_.network->Detach(slot_);
  }

 private:
  Slot slot_;
};

class OfflineInterstitial : public InterstitialAd {
 public:
  OfflineInterstitial(OfflineAdNetwork& network, const std::string& unitId) {
    slot_.kind = Slot::Kind::Interstitial;
    slot_.unitId = unitId;
    slot_.events = &events;
    network.Attach(slot_);
  }
  ~OfflineInterstitial() override { Destroy(); }
  void LoadAd(const AdRequest& request) override {
    if (slot_.network) slot_.network->StartLoad(slot_, request);
  }
  bool IsLoaded() const override { return slot_.network && slot_.loaded; }
  void Show() override {
    if (slot_.network && slot_.loaded) slot_.network->OpenCard(slot_, CardKind::Interstitial);
  }
  void Destroy() override {
    if (slot_.network) slot_.network->Detach(slot_);
  }

 private:
  Slot slot_;
};

// Owned by the network, so it never outlives it.
class OfflineRewarded : public RewardBasedVideoAd {
 public:
  explicit OfflineRewarded(OfflineAdNetwork& network) : network_(network) {
    slot_.kind = Slot::Kind::Rewarded;
    slot_.events = &events;
    // The same object under its wider type, because started and rewarded are not part of AdEvents.
    slot_.rewardedEvents = &events;
    network.Attach(slot_);
  }
  ~OfflineRewarded() override { network_.Detach(slot_); }
  void LoadAd(const AdRequest& request, const std::string& unitId) override {
    slot_.unitId = unitId;
    network_.StartLoad(slot_, request);
  }
  bool IsLoaded() const override { return slot_.loaded; }
  void Show() override {
    if (slot_.loaded) network_.OpenCard(slot_, CardKind::RewardedVideo);
  }

 private:
  OfflineAdNetwork& network_;
  Slot slot_;
};
}  // namespace

// The generator is seeded from the settings member, which is declared first and so already filled;
// changing the seed later has no effect on the draws.
OfflineAdNetwork::OfflineAdNetwork(OfflineSettings s) : settings(std::move(s)), random_(settings.seed) {}

OfflineAdNetwork::~OfflineAdNetwork() {
  // Its destructor calls Detach, which edits slots_, so it goes before the loop walks that list.
  rewarded_.reset();
  // Views the game still holds must not call into a network that is gone.
  for (Slot* slot : slots_) slot->network = nullptr;
  slots_.clear();
}

void OfflineAdNetwork::Initialize(const std::string& appId) {
  appId_ = appId;
  initialized_ = true;
}

std::unique_ptr<BannerView> OfflineAdNetwork::CreateBanner(const std::string& unitId, AdSize size,
                                                           AdPosition position) {
  return std::make_unique<OfflineBanner>(*this, unitId, size, position);
}

std::unique_ptr<InterstitialAd> OfflineAdNetwork::CreateInterstitial(const std::string& unitId) {
  return std::make_unique<OfflineInterstitial>(*this, unitId);
}

RewardBasedVideoAd& OfflineAdNetwork::RewardBasedVideo() {
  if (!rewarded_) rewarded_ = std::make_unique<OfflineRewarded>(*this);
  return *rewarded_;
}

void OfflineAdNetwork::Attach(Slot& slot) {
  slot.network = this;
  // Ids only count up and are not handed out again after a Detach, so a late event cannot reach a
  // newer view.
  slot.id = nextId_++;
  slots_.push_back(&slot);
}

void OfflineAdNetwork::Detach(Slot& slot) {
  std::erase(slots_, &slot);
  slot.network = nullptr;
  slot.loaded = false;
}

// Loading again restarts the countdown: a second call 0.3 s into a 0.5 s delay completes at 0.8 s,
// with one report. An advert already loaded stops being available at once.
void OfflineAdNetwork::StartLoad(Slot& slot, const AdRequest& request) {
  ++loadsStarted_;
  lastRequest_ = request;
  slot.loaded = false;
  slot.loadLeft = settings.loadDelaySeconds;
}

void OfflineAdNetwork::OpenCard(Slot& slot, CardKind kind) {
  if (card_) return;  // one full-screen advert at a time; this one stays loaded for later
  slot.loaded = false;  // a shown advert is used up
  card_ = HouseCard{kind, slot.unitId, 0.0, settings.closableAfterSeconds,
                    kind == CardKind::Interstitial ? 0.0 : settings.videoSeconds};
  cardSlot_ = slot.id;
  due_.push_back({slot.id, Event::Opening, {}});
  if (kind == CardKind::RewardedVideo) due_.push_back({slot.id, Event::Started, {}});
}

OfflineAdNetwork::Slot* OfflineAdNetwork::Find(std::uint64_t id) const {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Slot* s) { return s->id == id; });
  return it == slots_.end() ? nullptr : *it;
}

void OfflineAdNetwork::Update(double dt) {
  // Runs before the events fire, so a card opened by a handler below starts counting at the next
  // Update.
  if (card_) card_->secondsShown += dt;
  for (Slot* slot : slots_) {
    if (!slot->loadLeft) continue;
    *slot->loadLeft -= dt;
    if (*slot->loadLeft > 0.0) continue;
    // Emptying the optional marks the load as finished, so it reports once.
    slot->loadLeft.reset();
    // Offline is tested first and uses up no random draw. Otherwise the draw lies in [0, 1): fill
    // 1 loads every time, fill 0 fails every time, and 0.25 loads about one in four.
    if (settings.offline) {
      due_.push_back({slot->id, Event::Failed, kOfflineMessage});
    } else if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= settings.fill) {
      due_.push_back({slot->id, Event::Failed, kNoFillMessage});
    } else {
      slot->loaded = true;
      due_.push_back({slot->id, Event::Loaded, {}});
    }
  }
  // Handlers may create, load and destroy views: work on a taken list and look each slot up again.
  std::vector<Due> now;
  // Anything the handlers queue, such as the opening from a Show inside loaded, lands in the
  // emptied due_ and waits for the next Update.
  now.swap(due_);
  for (const Due& d : now) Fire(d);
}

void OfflineAdNetwork::Fire(const Due& due) {
  // The view may have gone since the event was queued, or through an earlier handler of the same
  // batch.
  Slot* slot = Find(due.slot);
  if (!slot || !slot->events) return;
  AdEvents& e = *slot->events;
  switch (due.event) {
    case Event::Loaded:
      if (e.loaded) e.loaded();
      break;
    case Event::Failed:
      if (e.failedToLoad) e.failedToLoad(due.message);
      break;
    case Event::Opening:
      if (e.opening) e.opening();
      break;
    case Event::Started:
      if (slot->rewardedEvents && slot->rewardedEvents->started) slot->rewardedEvents->started();
      break;
    case Event::Rewarded:
      if (slot->rewardedEvents && slot->rewardedEvents->rewarded)
        slot->rewardedEvents->rewarded(settings.rewardType, settings.rewardAmount);
      break;
    case Event::Closed:
      if (e.closed) e.closed();
      break;
    case Event::Left:
      if (e.leavingApplication) e.leavingApplication();
      break;
  }
}

bool OfflineAdNetwork::CloseCard() {
  if (!card_ || !card_->closable()) return false;
  const HouseCard card = *card_;
  // Cleared before the handlers run, so a closed handler can already open the next card.
  card_.reset();
  // With a 15 s video, closing at 14 s gives only closed; at 15 s rewarded comes first.
  if (card.kind == CardKind::RewardedVideo && card.watched()) Fire({cardSlot_, Event::Rewarded, {}});
  Fire({cardSlot_, Event::Closed, {}});
  return true;
}

void OfflineAdNetwork::ClickCard() {
  // The card stays up; only CloseCard takes it down.
  if (card_) Fire({cardSlot_, Event::Left, {}});
}

void OfflineAdNetwork::ClickBanner(std::size_t index) {
  // The index counts banners alone, in the order Banners() lists them: with an interstitial,
  // banner A and banner B attached, 1 means B. Ids are kept because the opening handler may
  // destroy the view before the second event.
  std::vector<std::uint64_t> banners;
  for (const Slot* s : slots_)
    if (s->kind == Slot::Kind::Banner) banners.push_back(s->id);
  if (index >= banners.size()) return;
  Fire({banners[index], Event::Opening, {}});
  Fire({banners[index], Event::Left, {}});
}

std::vector<HouseBanner> OfflineAdNetwork::Banners() const {
  std::vector<HouseBanner> out;
  for (const Slot* s : slots_)
    if (s->kind == Slot::Kind::Banner)
      out.push_back({s->unitId, s->size, s->position, s->loaded, s->loaded && !s->hidden});
  return out;
}

int OfflineAdNetwork::interstitialCount() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot* s) { return s->kind == Slot::Kind::Interstitial; }));
}

}  // namespace ads
