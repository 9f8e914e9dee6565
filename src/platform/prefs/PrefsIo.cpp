#include "platform/prefs/PrefsIo.h"

#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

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

PrefsIo& PrefsIo::System() {
  static PrefsIo io;
  return io;
}

}  // namespace prefs
