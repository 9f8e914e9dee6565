// prefs::PrefsLock: the exclusive lock a process holds on a store for as long as it may write it,
// so two processes never interleave their writes (each would otherwise write back its own stale
// copy over the other's). It is a flock(2) on a lock file next to the store; the holder writes
// its pid into the file so a second writer can say who is in the way. The kernel drops the lock
// when the holder exits or is killed, so a stale file never blocks anyone.
//
// The pid is written and read under a second, brief flock on the folder, so a second writer never
// names the pid an earlier holder left behind; it says "another process" only when no pid can be
// known. A lock file that is not a regular file of one name (a hard link to another file) is
// refused: writing the pid into it would overwrite that other file.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <filesystem>
#include <string>

#include "platform/prefs/PrefsIo.h"

namespace prefs {

class PrefsLock {
 public:
  enum class Outcome : std::uint8_t { Held, Busy, Failed };

  PrefsLock() = default;
  ~PrefsLock();
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

  // Takes the lock on `path` (created when missing), trying again every 20 ms for up to
  // `waitSeconds` while another process holds it. Busy: another process holds it (problem()
  // names its pid, when it can be known); Failed: the lock file could not be opened or locked, or
  // was refused (problem() says why).
  Outcome Acquire(const std::filesystem::path& path, PrefsIo& io, double waitSeconds);
  void Release();

  bool held() const noexcept { return fd_ >= 0; }
  const std::string& problem() const noexcept { return problem_; }

 private:
  PrefsIo* io_ = nullptr;
  int fd_ = -1;
  std::string problem_;
};

}  // namespace prefs
