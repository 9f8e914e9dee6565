/*
 * Passes file-system calls straight to the system, leaving return value and errno as they are, and
 * builds on them a size-capped read of one whole file. The read opens the path, examines the open
 * descriptor and then reads to the end, so the checks and the bytes concern the same file even if
 * the path is renamed meanwhile. Failures come back as a status and a phrase that the caller puts
 * into its own message.
 */
#include "platform/prefs/PrefsIo.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace prefs {

int PrefsIo::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int PrefsIo::Close(int fd) { return ::close(fd); }
ssize_t PrefsIo::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t PrefsIo::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int PrefsIo::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int PrefsIo::Fsync(int fd) { return ::fsync(fd); }
int PrefsIo::Flock(int fd, int operation) { return ::flock(fd, operation); }
int PrefsIo::Rename(const char* from, const char* to) { return std::rename(from, to); }
int PrefsIo::Unlink(const char* path) { return ::unlink(path); }
int PrefsIo::Lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int PrefsIo::Stat(const char* path, struct stat* st) { return ::stat(path, st); }

PrefsIo& PrefsIo::System() {
  static PrefsIo io;
  return io;
}

// A regular file would also fall through to the last phrase, so callers test S_ISREG first.
const char* FileKindName(mode_t mode) noexcept {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

FileRead ReadRegularFile(PrefsIo& io, const std::filesystem::path& path, std::uint64_t maxBytes) {
  FileRead r;
  // Clears the bytes so that a read failing halfway never hands out part of a store.
  auto fail = [&](FileRead::Status status, int err, std::string what) {
    r.status = status;
    r.error = err;
    r.problem = std::move(what);
    r.bytes.clear();
    return r;
  };
  const int fd = io.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // Only ENOENT counts as absent; with EACCES, say, Load refuses to open the store instead of
    // starting empty.
    if (err == ENOENT) return fail(FileRead::Status::Absent, err, "does not exist");
    return fail(FileRead::Status::Unreadable, err, std::string("cannot be opened: ") + std::strerror(err));
  }
  struct Closer {
    PrefsIo& io;
    int fd;
    ~Closer() { io.Close(fd); }
  } closer{io, fd};
  struct stat st {};
  if (io.Fstat(fd, &st) != 0) {
    const int err = errno;
    return fail(FileRead::Status::Unreadable, err, std::string("cannot be examined: ") + std::strerror(err));
  }
  if (!S_ISREG(st.st_mode))
    return fail(FileRead::Status::Unreadable, 0, std::string("is not a regular file (it is ") + FileKindName(st.st_mode) + ")");
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  // A file of exactly maxBytes passes.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(FileRead::Status::TooLarge, 0, tooLarge);

  // The size is only a hint for the buffer; the loop below runs until read returns 0.
  r.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = io.Read(fd, buf, sizeof buf);
    if (n < 0) {
      const int err = errno;
      // An interrupted read transferred nothing, so repeating it loses no bytes.
      if (err == EINTR) continue;
      return fail(FileRead::Status::Unreadable, err, std::string("cannot be read: ") + std::strerror(err));
    }
    if (n == 0) break;
    // The size was checked, but the file may be growing under us.
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) return fail(FileRead::Status::TooLarge, 0, tooLarge);
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  return r;
}

}  // namespace prefs
