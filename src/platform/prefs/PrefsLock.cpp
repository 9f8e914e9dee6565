#include "platform/prefs/PrefsLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace prefs {
namespace {

// The pid the holder wrote, or empty when it has not written it yet.
std::string HolderPid(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return text;
}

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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    if (io.Flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      problem_ = "cannot lock " + path.string() + ": " + std::strerror(err);
      io.Close(fd);
      return Outcome::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      const std::string pid = HolderPid(fd);
      problem_ = path.parent_path().string() + " is in use by " +
                 (pid.empty() ? std::string("another process") : "process " + pid) + " (lock file " + path.string() +
                 ")";
      io.Close(fd);
      return Outcome::Busy;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Best effort: the pid only helps a person; the flock is what excludes.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  fd_ = fd;
  return Outcome::Held;
}

}  // namespace prefs
