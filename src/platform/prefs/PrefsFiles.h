// prefs::PrefsFiles: a store's files in its folder. Open reads the newest good copy and sets
// damaged files aside; Write puts a new copy on disk durably. No threads in here: the store calls
// Open once, then Write from its background writer, one call at a time.
//
// In folder F: F/prefs.txt is the store, F/prefs.txt.bak the previous good copy,
// F/prefs.txt.tmp-<pid>-<n> a write in progress (never trusted; removed by the next writer to
// open the folder), F/prefs.txt.corrupt-N (or prefs.txt.bak.corrupt-N) a damaged file set aside,
// F/prefs.txt.lock the writers' lock, holding the pid of the holder. See PrefsFile.h for the format.
//
// What is damage and what is not: a file that reads back but is not a whole store (truncated,
// bad checksum) is damage and is set aside. A file that cannot be opened or read (permission,
// EIO), or is not a regular file, or was written by a newer build, is not damage: it stays where
// it is, nothing is set aside, and the store must not be written (Open says so in its status).
// The same goes for a data folder that cannot be examined; only one that is certainly absent
// (ENOENT, or a file in its path) counts as "nothing saved yet".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/PrefsIo.h"
#include "platform/prefs/PrefsLock.h"

namespace prefs {

class PrefsFiles {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";

  enum class Status : std::uint8_t {
    Ok,           // loaded, or no store there yet
    NoFolder,     // the folder could not be created; Write tries the open again
    Busy,         // another process holds the lock
    Unreadable,   // the folder could not be examined, or a store file could not be opened or read,
                  // or is not a regular file
    NewerFormat,  // a store file was written by a newer build
  };
  struct Opened {
    Status status = Status::Ok;
    std::optional<file::Contents> contents;  // the newest good copy, when there is one
    std::vector<std::string> notes;          // for the log: damaged files set aside, backup loaded
    std::string problem;                     // status != Ok: the path and what failed
  };
  struct Written {
    bool ok = false;
    std::uint64_t generation = 0;  // of the copy now on disk, when ok
    std::string error;             // when not ok: what failed; the files on disk are as before
    std::string warning;           // when ok but the folder could not be synced
  };

  // A writer takes the lock and sets damaged files aside; a reader does neither and never writes.
  PrefsFiles(std::filesystem::path folder, PrefsIo& io, bool writer);

  // Once, before any Write. A writer waits up to `lockWaitSeconds` for another process's lock.
  Opened Open(double lockWaitSeconds);
  // Writes `entries` (in key order) as the next generation: temporary file, fsync, the previous
  // good copy becomes the backup, rename over the store, fsync the folder. Only after an Open
  // that returned Ok or NoFolder. The generation stops at its maximum rather than wrapping: a
  // tie between the store and the backup goes to the store, which is always the later write.
  Written Write(const std::vector<Entry>& entries);

  const std::filesystem::path& folder() const noexcept { return folder_; }
  std::filesystem::path path() const;

 private:
  enum class Source : std::uint8_t { None, Main, Backup };  // which file holds what we loaded/wrote last

  Opened Load();
  bool OpenLate(std::string& error);
  void RemoveStaleTemporaries();

  std::filesystem::path folder_;
  PrefsIo* io_;
  bool writer_;
  bool opened_ = false;   // Open succeeded, or a later Write managed it
  bool refused_ = false;  // a store turned up after a failed open: never write over it
  std::string unlocked_;  // why a writer could not take the lock (it then acts as a reader)
  PrefsLock lock_;
  Source source_ = Source::None;
  std::uint64_t generation_ = 0;
  std::uint64_t temporaries_ = 0;
};

}  // namespace prefs
