// prefs::PrefsIo: the file-system calls the store makes, one virtual a call, so a test can make
// a single call fail (EIO on read, ENOSPC on write, a failed fsync) where real faults cannot be
// arranged (tests run as root, who ignores permission bits). Each call behaves like the POSIX
// function of the same name: -1 and errno on failure.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace prefs {

class PrefsIo {
 public:
  virtual ~PrefsIo() = default;

  virtual int Open(const char* path, int flags, mode_t mode = 0);
  virtual int Close(int fd);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Fstat(int fd, struct stat* st);
  virtual int Fsync(int fd);
  virtual int Flock(int fd, int operation);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Lstat(const char* path, struct stat* st);
  virtual int Stat(const char* path, struct stat* st);

  // The plain POSIX calls; lives for the whole process.
  static PrefsIo& System();
};

// What ReadRegularFile found at a path.
struct FileRead {
  enum class Status : std::uint8_t {
    Ok,          // `bytes` holds the whole file
    Absent,      // nothing at the path (ENOENT)
    Unreadable,  // cannot be opened, examined or read, or is not a regular file
    TooLarge,    // a regular file of more than the cap
  };
  Status status = Status::Ok;
  std::string bytes;
  int error = 0;        // errno of the call that failed, when one did
  std::string problem;  // not Ok: what is wrong, for a person, without the path ("is not a regular file (it is a FIFO)")
};

// Reads the whole file at `path` when it is a regular file of at most `maxBytes` bytes. It is
// opened without blocking and examined after opening, so a FIFO or a device there is refused at
// once instead of hanging the open or filling memory; symbolic links to regular files are followed.
FileRead ReadRegularFile(PrefsIo& io, const std::filesystem::path& path, std::uint64_t maxBytes);

// "a folder", "a FIFO", "a character device", ... for what a stat found that is not a regular file.
const char* FileKindName(mode_t mode) noexcept;

}  // namespace prefs
