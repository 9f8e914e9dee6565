#include "platform/prefs/PrefsFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace prefs {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kCorruptSuffix = ".corrupt-";

std::string ErrnoText(int err) { return std::strerror(err); }

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

// What was found at one of the two store paths.
struct Candidate {
  enum class Kind : std::uint8_t { Absent, Unreadable, Newer, Damaged, Good } kind = Kind::Absent;
  std::optional<file::Contents> contents;  // Good
  std::string problem;                     // Unreadable, Newer, Damaged: what is wrong
};

Candidate ReadCandidate(PrefsIo& io, const fs::path& path) {
  Candidate c;
  FileRead read = ReadRegularFile(io, path, file::kMaxFileBytes);
  switch (read.status) {
    case FileRead::Status::Absent: return c;
    case FileRead::Status::Unreadable:
      c.kind = Candidate::Kind::Unreadable;
      c.problem = std::move(read.problem);
      return c;
    case FileRead::Status::TooLarge:
      c.kind = Candidate::Kind::Damaged;
      c.problem = "the file is too large to be a prefs store";
      return c;
    case FileRead::Status::Ok: break;
  }
  file::ParseResult parsed = file::Parse(read.bytes);
  if (parsed.contents) {
    c.kind = Candidate::Kind::Good;
    c.contents = std::move(parsed.contents);
  } else {
    c.kind = parsed.newerFormat ? Candidate::Kind::Newer : Candidate::Kind::Damaged;
    c.problem = std::move(parsed.problem);
  }
  return c;
}

bool WriteAll(PrefsIo& io, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = io.Write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

PrefsFiles::PrefsFiles(fs::path folder, PrefsIo& io, bool writer)
    : folder_(std::move(folder)), io_(&io), writer_(writer) {}

fs::path PrefsFiles::path() const { return folder_ / kFileName; }

PrefsFiles::Opened PrefsFiles::Open(double lockWaitSeconds) {
  Opened out;
  // Only a folder that is certainly not there means "nothing saved yet". One that cannot be
  // examined (EACCES, EIO) may hold progress: starting from nothing would later write over it.
  struct stat st {};
  if (io_->Stat(folder_.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR) {
    out.status = Status::Unreadable;
    out.problem = "the data folder " + folder_.string() + " cannot be examined: " + ErrnoText(errno);
    return out;
  }
  std::error_code ec;
  if (!writer_) {
    if (!fs::is_directory(folder_, ec)) {
      opened_ = true;
      return out;  // nothing saved yet
    }
  } else {
    fs::create_directories(folder_, ec);
    if (ec) {
      out.status = Status::NoFolder;
      out.problem = "cannot create the data folder " + folder_.string() + ": " + ec.message();
      return out;
    }
    switch (lock_.Acquire(WithSuffix(path(), kLockSuffix), *io_, lockWaitSeconds)) {
      case PrefsLock::Outcome::Held:
        break;
      case PrefsLock::Outcome::Busy:
        out.status = Status::Busy;
        out.problem = lock_.problem();
        return out;
      case PrefsLock::Outcome::Failed:
        // Nothing here is hidden from us, we just cannot write safely (a read-only folder, say):
        // load like a reader and let every write fail with this reason.
        writer_ = false;
        unlocked_ = lock_.problem();
        break;
    }
    if (writer_) RemoveStaleTemporaries();
  }
  out = Load();
  if (!unlocked_.empty()) out.notes.push_back(unlocked_ + "; progress is loaded but cannot be saved");
  if (out.status == Status::Ok) {
    opened_ = true;
  } else {
    lock_.Release();  // this process will not write: let another one try
  }
  return out;
}

// Only writers get here, holding the lock: no other process is between its write and rename.
void PrefsFiles::RemoveStaleTemporaries() {
  const std::string prefix = std::string(kFileName) + std::string(kTempSuffix);
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) io_->Unlink(it->path().c_str());
  }
}

PrefsFiles::Opened PrefsFiles::Load() {
  Opened out;
  const fs::path mainPath = path();
  const fs::path backupPath = WithSuffix(mainPath, kBackupSuffix);
  Candidate main = ReadCandidate(*io_, mainPath);
  Candidate backup = ReadCandidate(*io_, backupPath);

  // An unreadable or newer file may hold the newest progress: load nothing rather than an older copy.
  for (const auto& [c, p] : {std::pair{&main, &mainPath}, std::pair{&backup, &backupPath}}) {
    if (c->kind == Candidate::Kind::Unreadable) {
      out.status = Status::Unreadable;
      out.problem = p->string() + " " + c->problem;
      return out;
    }
  }
  for (const auto& [c, p] : {std::pair{&main, &mainPath}, std::pair{&backup, &backupPath}}) {
    if (c->kind == Candidate::Kind::Newer) {
      out.status = Status::NewerFormat;
      out.problem = p->string() + " was " + c->problem;
      return out;
    }
  }

  // Damaged files are moved aside, never deleted and never overwritten, so a person can look.
  auto setAside = [&](const fs::path& p, const std::string& problem) {
    if (!writer_) {
      out.notes.push_back(p.string() + " is damaged (" + problem + "); left in place, ignoring it");
      return;
    }
    for (int n = 1; n <= 100000; ++n) {
      const fs::path target = WithSuffix(p, std::string(kCorruptSuffix) + std::to_string(n));
      struct stat st {};
      if (io_->Lstat(target.c_str(), &st) == 0) continue;  // taken: never overwrite an earlier one
      if (errno == ENOENT && io_->Rename(p.c_str(), target.c_str()) == 0) {
        out.notes.push_back(p.string() + " is damaged (" + problem + "); moved it aside to " + target.string());
      } else {
        out.notes.push_back(p.string() + " is damaged (" + problem + "); could not move it aside (" + ErrnoText(errno) +
                            "), ignoring it");
      }
      return;
    }
    out.notes.push_back(p.string() + " is damaged (" + problem + "); too many set-aside copies, ignoring it");
  };
  if (main.kind == Candidate::Kind::Damaged) setAside(mainPath, main.problem);
  if (backup.kind == Candidate::Kind::Damaged) setAside(backupPath, backup.problem);

  file::Contents* chosen = nullptr;
  if (main.contents) {
    chosen = &*main.contents;
    source_ = Source::Main;
  }
  if (backup.contents && (chosen == nullptr || backup.contents->generation > chosen->generation)) {
    chosen = &*backup.contents;
    source_ = Source::Backup;
  }
  if (chosen == nullptr) {
    if (main.kind != Candidate::Kind::Absent || backup.kind != Candidate::Kind::Absent)
      out.notes.push_back("no good copy of the store in " + folder_.string() + "; starting with empty progress");
    return out;
  }
  if (source_ == Source::Backup && main.kind != Candidate::Kind::Absent)
    out.notes.push_back("loaded the backup " + backupPath.string() + " (generation " +
                        std::to_string(chosen->generation) + ")");
  generation_ = chosen->generation;
  out.contents = std::move(*chosen);
  return out;
}

// The folder could not be created at start. Now it may exist; but if a store appeared in it
// meanwhile (another process, a person), it holds progress this process never loaded.
bool PrefsFiles::OpenLate(std::string& error) {
  if (refused_) {
    error = "a store appeared in " + folder_.string() + " after this process started; not writing over it";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    error = "cannot create the folder " + folder_.string() + ": " + ec.message();
    return false;
  }
  if (lock_.Acquire(WithSuffix(path(), kLockSuffix), *io_, 0) != PrefsLock::Outcome::Held) {
    error = lock_.problem();
    return false;
  }
  RemoveStaleTemporaries();
  for (const fs::path& p : {path(), WithSuffix(path(), kBackupSuffix)}) {
    struct stat st {};
    if (io_->Lstat(p.c_str(), &st) == 0 || errno != ENOENT) {
      refused_ = true;
      lock_.Release();
      error = p.string() + " appeared after this process started; not writing over it";
      return false;
    }
  }
  opened_ = true;
  return true;
}

// At every instant the store file or the backup is a whole, good copy (the old or the new), and
// the loader takes the newest good one.
PrefsFiles::Written PrefsFiles::Write(const std::vector<Entry>& entries) {
  Written w;
  if (!writer_) {
    w.error = unlocked_.empty() ? "the store was opened for reading only" : unlocked_;
    return w;
  }
  if (!opened_ && !OpenLate(w.error)) return w;
  const fs::path mainPath = path();
  const fs::path backupPath = WithSuffix(mainPath, kBackupSuffix);
  const fs::path tempPath = WithSuffix(
      mainPath, std::string(kTempSuffix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++temporaries_));

  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    ec.clear();
    fs::create_directories(folder_, ec);
    if (ec) {
      w.error = "cannot create the folder " + folder_.string() + ": " + ec.message();
      return w;
    }
  }

  const std::uint64_t generation =
      generation_ == std::numeric_limits<std::uint64_t>::max() ? generation_ : generation_ + 1;
  const std::string bytes = file::Serialize(generation, entries);

  const int fd = io_->Open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    w.error = "cannot create " + tempPath.string() + ": " + ErrnoText(errno);
    return w;
  }
  if (!WriteAll(*io_, fd, bytes) || io_->Fsync(fd) != 0) {
    w.error = "cannot write " + tempPath.string() + ": " + ErrnoText(errno);
    io_->Close(fd);
    io_->Unlink(tempPath.c_str());  // give the space back; the old files are untouched
    return w;
  }
  if (io_->Close(fd) != 0) {
    w.error = "cannot write " + tempPath.string() + ": " + ErrnoText(errno);
    io_->Unlink(tempPath.c_str());
    return w;
  }

  // Only the copy we loaded or wrote ourselves becomes the backup; a file we did not trust
  // (damaged and not movable, or older than the backup) is simply replaced below.
  if (source_ == Source::Main) {
    if (io_->Rename(mainPath.c_str(), backupPath.c_str()) != 0 && errno != ENOENT) {
      w.error = "cannot rename " + mainPath.string() + " to " + backupPath.string() + ": " + ErrnoText(errno);
      io_->Unlink(tempPath.c_str());
      return w;
    }
    source_ = Source::Backup;  // until the rename below lands, the backup is the good copy
  }
  if (io_->Rename(tempPath.c_str(), mainPath.c_str()) != 0) {
    w.error = "cannot rename " + tempPath.string() + " to " + mainPath.string() + ": " + ErrnoText(errno);
    io_->Unlink(tempPath.c_str());
    return w;
  }
  source_ = Source::Main;
  generation_ = generation;
  w.ok = true;
  w.generation = generation;

  // The new copy is in place and readable; only its survival of a power cut is in doubt here.
  const int dirFd = io_->Open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    w.warning = "cannot open the folder " + folder_.string() + " to sync it: " + ErrnoText(errno);
    return w;
  }
  const bool synced = io_->Fsync(dirFd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int syncErr = errno;
  io_->Close(dirFd);
  if (!synced) w.warning = "cannot sync the folder " + folder_.string() + ": " + ErrnoText(syncErr);
  return w;
}

}  // namespace prefs
