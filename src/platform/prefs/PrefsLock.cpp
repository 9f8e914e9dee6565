#include "platform/prefs/PrefsLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace prefs {
namespace {

// Nobody holds the guard for longer than a few system calls; this only bounds a stuck one.
constexpr auto kGuardWait = std::chrono::seconds(1);

// The pid the holder wrote, or empty when there is none to read.
std::string HolderPid(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return text;
}

// The guard: a flock on the folder, held by whoever is taking the lock or reading the holder's
// pid. A holder writes its pid before it lets go of the guard, so a reader holding the guard who
// finds the lock taken reads the holder's own pid, never the one left by an earlier holder.
class Guard {
 public:
  Guard(PrefsIo& io, const std::filesystem::path& folder)
      : io_(io), fd_(io.Open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Guard() {
    if (fd_ >= 0) io_.Close(fd_);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // False when the guard cannot be had: then no pid read is trusted.
  bool Take() {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kGuardWait;
    for (;;) {
      if (io_.Flock(fd_, LOCK_EX | LOCK_NB) == 0) return held_ = true;
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Drop() {
    if (held_) io_.Flock(fd_, LOCK_UN);
    held_ = false;
  }

 private:
  PrefsIo& io_;
  int fd_;
  bool held_ = false;
};

}  // namespace

PrefsLock::~PrefsLock() { Release(); }

void PrefsLock::Release() {
  if (fd_ < 0) return;
  io_->Close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

PrefsLock::Outcome PrefsLock::Acquire(const std::filesystem::path& path, PrefsIo& io, double waitSeconds) {
  Release();
  io_ = &io;
  problem_.clear();
  const int fd = io.Open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    problem_ = "cannot open the lock file " + path.string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  auto refuse = [&](std::string why) {
    problem_ = std::move(why);
    io.Close(fd);
    return Outcome::Failed;
  };
  // The pid is written into this file: it must be ours alone. O_NOFOLLOW stops symbolic links
  // only; a hard link would have its other name overwritten.
  struct stat st {};
  if (io.Fstat(fd, &st) != 0) return refuse("cannot examine the lock file " + path.string() + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    return refuse("the lock file " + path.string() + " is not a regular file (it is " + FileKindName(st.st_mode) + ")");
  if (st.st_nlink != 1)
    return refuse("the lock file " + path.string() + " has " + std::to_string(st.st_nlink) +
                  " names (hard links); not writing to it");

  Guard guard(io, path.parent_path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    const bool guarded = guard.Take();
    if (io.Flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int err = errno;
    if (err == EINTR) {
      guard.Drop();
      continue;
    }
    if (err != EWOULDBLOCK) {
      guard.Drop();
      return refuse("cannot lock " + path.string() + ": " + std::strerror(err));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      const std::string pid = guarded ? HolderPid(fd) : std::string();
      guard.Drop();
      const std::string who = pid.empty() ? std::string("another process") : "process " + pid;
      refuse(path.parent_path().string() + " is in use by " + who + " (lock file " + path.string() + ")");
      return Outcome::Busy;
    }
    guard.Drop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Best effort: the pid only helps a person; the flock is what excludes.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  guard.Drop();
  fd_ = fd;
  return Outcome::Held;
}

}  // namespace prefs
