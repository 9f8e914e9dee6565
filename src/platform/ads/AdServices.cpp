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
void Install(AdNetwork* network, VideoService* videos) {
  g_network = network;
  g_videos = videos;
}

}  // namespace ads
