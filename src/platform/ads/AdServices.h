// The advert services the game uses: the installed ones, or this process's offline ones until the
// frontend installs others.
#pragma once

#include "platform/ads/AdNetwork.h"
#include "platform/ads/VideoService.h"

namespace ads {

class OfflineAdNetwork;
class OfflineVideoService;

AdNetwork& Network();
VideoService& Videos();
// Not owned; nullptr puts the offline service back.
void Install(AdNetwork* network, VideoService* videos);
// The process's offline services, used while none is installed.
OfflineAdNetwork& OfflineNetwork();
OfflineVideoService& OfflineVideos();
// The services in use when they are offline ones (what a frontend draws), else nullptr.
OfflineAdNetwork* OfflineNetworkInUse();
OfflineVideoService* OfflineVideosInUse();
// For runs with nobody at the screen (the runner, the autopilot): closes each offline card as a player who
// sits every advert out would, once it can be closed and a video has run its length.
void WatchOfflineCards();

}  // namespace ads
