/*
 * Runs the writes on one thread that sleeps on changed_ until pending_ is filled or stop_ is set.
 * Submit fills that slot, Run empties it and writes with the mutex released, and results wait in
 * done_ for TakeDone. WaitIdle sleeps on the same condition variable, hence notify_all.
 */
#include "platform/prefs/PrefsWriter.h"

namespace prefs {

PrefsWriter::PrefsWriter(WriteFn write) : write_(std::move(write)) {}

PrefsWriter::~PrefsWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t PrefsWriter::Submit(std::vector<Entry> snapshot) {
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(snapshot);
    sequence = pendingSequence_ = ++submitted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
  return sequence;
}

std::vector<PrefsWriter::Done> PrefsWriter::TakeDone() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

void PrefsWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void PrefsWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;  // stopping, and everything submitted is written
    std::vector<Entry> snapshot = std::move(*pending_);
    pending_.reset();
    const std::uint64_t sequence = pendingSequence_;
    // Set under the same lock that empties pending_, so WaitIdle cannot see both clear while this
    // snapshot is still unwritten.
    busy_ = true;
    lock.unlock();
    PrefsFiles::Written result;
    try {
      result = write_(snapshot);
    } catch (const std::exception& e) {
      result.error = e.what();
    }
    lock.lock();
    busy_ = false;
    done_.push_back(Done{sequence, std::move(result)});
    changed_.notify_all();
  }
}

}  // namespace prefs
