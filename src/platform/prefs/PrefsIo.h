// prefs::PrefsIo: the file-system calls the store makes, one virtual a call, so a test can make
// a single call fail (EIO on read, ENOSPC on write, a failed fsync) where real faults cannot be
// arranged (tests run as root, who ignores permission bits). Each call behaves like the POSIX
// function of the same name: -1 and errno on failure.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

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

  // The plain POSIX calls; lives for the whole process.
  static PrefsIo& System();
};

}  // namespace prefs
