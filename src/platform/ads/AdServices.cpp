/*
 * Decides which advert services callers reach: an installed pointer wins, and a null one falls
 * back to a process-wide offline instance built on first use. The choice is made afresh on each
 * call, so Install affects the next lookup but not references already taken.
 */
#include "platform/ads/AdServices.h"

#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"

namespace ads {
namespace {
AdNetwork* g_network = nullptr;
VideoService* g_videos = nullptr;
}  // namespace

OfflineAdNetwork& OfflineNetwork() {
  static OfflineAdNetwork network;
  return network;
}
OfflineVideoService& OfflineVideos() {
  static OfflineVideoService videos;
  return videos;
}
AdNetwork& Network() { return g_network ? *g_network : OfflineNetwork(); }
VideoService& Videos() { return g_videos ? *g_videos : OfflineVideos(); }
// Asked every frame by the runners: the offline services need no cast when nothing else is installed.
OfflineAdNetwork* OfflineNetworkInUse() { return g_network ? dynamic_cast<OfflineAdNetwork*>(g_network) : &OfflineNetwork(); }
OfflineVideoService* OfflineVideosInUse() { return g_videos ? dynamic_cast<OfflineVideoService*>(g_videos) : &OfflineVideos(); }

void WatchOfflineCards() {
  // An interstitial needs only its close button, a video its full length too: with 3 s and 15 s
  // set, they close at 3 and 15.
  const auto done = [](const std::optional<HouseCard>& card) {
    return card && card->closable() && (card->kind == CardKind::Interstitial || card->watched());
  };
  if (OfflineVideoService* videos = OfflineVideosInUse(); videos && done(videos->card())) videos->CloseCard();
  if (OfflineAdNetwork* network = OfflineNetworkInUse(); network && done(network->card())) network->CloseCard();
}

void Install(AdNetwork* network, VideoService* videos) {
  g_network = network;
  g_videos = videos;
}

}  // namespace ads
