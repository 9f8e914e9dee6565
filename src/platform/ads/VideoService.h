// The second video-advert service: initialised once with a game id, asked whether a named placement has a
// video ready, and told to show one; the result arrives later on the main thread.
#pragma once

#include <functional>
#include <string>

namespace ads {

enum class ShowResult { Failed, Skipped, Finished };

class VideoService {
 public:
  virtual ~VideoService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // Showing a placement that is not ready reports Failed.
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> resultCallback) = 0;
  // Delivers what is due; called once a frame on the main thread with the real frame time.
  virtual void Update(double realDeltaSeconds) {}
};

}  // namespace ads
