// Helpers shared by the prefs tests (tests/prefs and tests/apps).
#pragma once

#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace prefs_test {

// A fresh, uniquely named folder under the system temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("six-aboard-prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Collects what a store logs.
struct LogCapture {
  std::vector<std::string> lines;
  prefs::LogFn fn() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
  bool Contains(std::string_view needle) const {
    for (const auto& l : lines)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
};

// The store as it is on disk, read without taking the lock (so a test can look while its own
// store is open) and without setting anything aside.
inline prefs::PrefsStore ReadBack(const std::filesystem::path& folder, prefs::LogFn log = {}) {
  prefs::PrefsOptions options;
  options.readOnly = true;
  options.log = std::move(log);
  return prefs::PrefsStore::Open(folder, std::move(options));
}

// A clock the test sets by hand.
struct FakeClock {
  double now = 0;
  prefs::ClockFn fn() {
    return [this] { return now; };
  }
};

// File-system calls that fail on request: the next `count` calls of one kind on a file of one
// name fail with `err`. Fsync can also be held until Release(), to catch a frame waiting on it.
// Thread-safe: the store's writer calls it from its own thread.
class FaultyIo : public prefs::PrefsIo {
 public:
  enum class Call { Open, Read, Write, Fsync, Rename, Stat };

  // `name`: the file's name in its folder; a temporary file matches "prefs.txt.tmp", and a
  // rename matches on its source. For Fsync, "" is the folder itself; Stat names the path's
  // last part (the data folder's own name, say).
  void Fail(Call call, std::string name, int err, int count = 1 << 30) {
    std::lock_guard lock(mutex_);
    faults_.push_back(Fault{call, std::move(name), err, count});
  }
  // Runs `hook` once, right after this io takes a flock on the file `name` (the moment before
  // the holder writes its pid), on the thread that took it.
  void AfterLock(std::string name, std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    lockName_ = std::move(name);
    afterLock_ = std::move(hook);
  }
  void Heal() {
    std::lock_guard lock(mutex_);
    faults_.clear();
  }
  void HoldFsync() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  // True once a held fsync is waiting.
  bool FsyncWaiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      hold_ = false;
    }
    released_.notify_all();
  }

  int Open(const char* path, int flags, mode_t mode) override {
    if (const int err = Take(Call::Open, NameOf(path))) return Failed(err);
    const int fd = PrefsIo::Open(path, flags, mode);
    if (fd >= 0) {
      std::lock_guard lock(mutex_);
      names_[fd] = (flags & O_DIRECTORY) != 0 ? std::string() : NameOf(path);
    }
    return fd;
  }
  int Close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      names_.erase(fd);
    }
    return PrefsIo::Close(fd);
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    if (const int err = Take(Call::Read, NameOf(fd))) return Failed(err);
    return PrefsIo::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    if (const int err = Take(Call::Write, NameOf(fd))) return Failed(err);
    return PrefsIo::Write(fd, buffer, size);
  }
  int Fsync(int fd) override {
    {
      std::unique_lock lock(mutex_);
      waiting_ = hold_;
      released_.wait(lock, [this] { return !hold_; });
      waiting_ = false;
    }
    if (const int err = Take(Call::Fsync, NameOf(fd))) return Failed(err);
    return PrefsIo::Fsync(fd);
  }
  int Rename(const char* from, const char* to) override {
    if (const int err = Take(Call::Rename, NameOf(from))) return Failed(err);
    return PrefsIo::Rename(from, to);
  }
  int Flock(int fd, int operation) override {
    const int result = PrefsIo::Flock(fd, operation);
    std::function<void()> hook;
    if (result == 0 && (operation & LOCK_EX) != 0) {
      std::lock_guard lock(mutex_);
      if (afterLock_ && names_.count(fd) != 0 && names_[fd] == lockName_) hook = std::exchange(afterLock_, {});
    }
    if (hook) hook();
    return result;
  }
  int Stat(const char* path, struct stat* st) override {
    if (const int err = Take(Call::Stat, NameOf(path))) return Failed(err);
    return PrefsIo::Stat(path, st);
  }

 private:
  struct Fault {
    Call call;
    std::string name;
    int err;
    int count;
  };
  static std::string NameOf(const char* path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("prefs.txt.tmp", 0) == 0) name = "prefs.txt.tmp";
    return name;
  }
  std::string NameOf(int fd) {
    std::lock_guard lock(mutex_);
    const auto it = names_.find(fd);
    return it == names_.end() ? std::string("?") : it->second;
  }
  int Take(Call call, const std::string& name) {
    std::lock_guard lock(mutex_);
    for (Fault& f : faults_) {
      if (f.call == call && f.name == name && f.count > 0) {
        --f.count;
        return f.err;
      }
    }
    return 0;
  }
  static int Failed(int err) {
    errno = err;
    return -1;
  }

  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<Fault> faults_;
  std::map<int, std::string> names_;
  std::string lockName_;
  std::function<void()> afterLock_;
  bool hold_ = false;
  bool waiting_ = false;
};

}  // namespace prefs_test
