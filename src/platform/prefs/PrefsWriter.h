// prefs::PrefsWriter: the store's background thread. The game thread hands it a snapshot of the
// whole store taken at a frame boundary; the thread writes it durably (fsync and all), so a frame
// never waits for the disk. One slot: a snapshot not yet started is replaced by a newer one, which
// holds everything the older one did. Results come back to the game thread, which does all the
// logging. The thread starts with the first snapshot.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsFiles.h"

namespace prefs {

class PrefsWriter {
 public:
  using WriteFn = std::function<PrefsFiles::Written(const std::vector<Entry>&)>;
  struct Done {
    std::uint64_t sequence = 0;  // as returned by Submit
    PrefsFiles::Written result;
  };

  // `write` runs on the background thread, one call at a time.
  explicit PrefsWriter(WriteFn write);
  // Writes what was submitted, then stops the thread.
  ~PrefsWriter();
  PrefsWriter(const PrefsWriter&) = delete;
  PrefsWriter& operator=(const PrefsWriter&) = delete;

  // Queues `snapshot` (entries in key order); returns its sequence number (1, 2, ...).
  std::uint64_t Submit(std::vector<Entry> snapshot);
  // Results of the writes finished since the last call, oldest first. Never blocks for a write.
  std::vector<Done> TakeDone();
  // Blocks until every submitted snapshot is written or replaced.
  void WaitIdle();

 private:
  void Run();

  WriteFn write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::vector<Entry>> pending_;  // guarded by mutex_
  std::uint64_t pendingSequence_ = 0;          // guarded by mutex_
  std::uint64_t submitted_ = 0;                // guarded by mutex_
  bool busy_ = false;                          // guarded by mutex_: a write is running
  bool stop_ = false;                          // guarded by mutex_
  std::vector<Done> done_;                     // guarded by mutex_
  std::thread thread_;                         // started by the first Submit
};

}  // namespace prefs
