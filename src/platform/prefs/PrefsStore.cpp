#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace prefs {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kInitialSlots = 64;
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kCorruptSuffix = ".corrupt-";

std::string ErrnoText(int err) { return std::strerror(err); }

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

// What was found at one of the two store paths.
struct Candidate {
  bool exists = false;
  std::optional<file::Contents> contents;  // when it exists and is a whole, valid store
  std::string problem;                     // when it exists and is not
};

Candidate ReadCandidate(const fs::path& path) {
  Candidate c;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return c;
    c.exists = true;
    c.problem = "cannot be opened: " + ErrnoText(errno);
    return c;
  }
  c.exists = true;
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= file::kMaxFileBytes)
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      c.problem = "cannot be read: " + ErrnoText(errno);
      ::close(fd);
      return c;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > file::kMaxFileBytes) {
      c.problem = "the file is too large to be a prefs store";
      ::close(fd);
      return c;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  file::ParseResult parsed = file::Parse(bytes);
  if (parsed.contents) {
    c.contents = std::move(parsed.contents);
  } else {
    c.problem = std::move(parsed.problem);
  }
  return c;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
    return fs::path(xdg) / "six-aboard";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  if (home == nullptr || home[0] == '\0') return fs::path("six-aboard");
  return fs::path(home) / ".local" / "share" / "six-aboard";
}

// ---------------------------------------------------------------- construction

PrefsStore::PrefsStore() : PrefsStore(InMemoryTag{}, LogFn{}) {}

PrefsStore PrefsStore::InMemory(LogFn log) { return PrefsStore(InMemoryTag{}, std::move(log)); }

PrefsStore::PrefsStore(InMemoryTag, LogFn log) : slots_(kInitialSlots), mask_(kInitialSlots - 1), log_(std::move(log)) {}

PrefsStore::PrefsStore(fs::path folder, LogFn log) : PrefsStore(InMemoryTag{}, std::move(log)) {
  try {
    if (folder.empty()) {
      Log("no data folder given; progress is kept in memory only");
      return;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    folder_ = ec ? std::move(folder) : std::move(absolute);
    persistent_ = true;
    ec.clear();
    fs::create_directories(folder_, ec);
    if (ec) {
      Log("cannot create the data folder " + folder_.string() + ": " + ec.message() +
          "; progress is kept in memory and saving will be retried");
      failing_ = true;  // the flush failures that follow are the same problem: do not log them again
      return;
    }
    Load();
  } catch (const std::exception& e) {
    Log(std::string("error while opening the store: ") + e.what());
  } catch (...) {
    Log("unknown error while opening the store");
  }
}

PrefsStore::~PrefsStore() {
  try {
    if (dirty_) Flush();
  } catch (...) {
    // Nothing sensible to do while quitting; Flush already logged what it could.
  }
}

void PrefsStore::Log(const std::string& message) const noexcept {
  if (!log_) return;
  try {
    log_(message);
  } catch (...) {
  }
}

fs::path PrefsStore::file() const { return persistent_ ? folder_ / kFileName : fs::path(); }

// ---------------------------------------------------------------- table

const std::string& PrefsStore::EmptyString() noexcept {
  static const std::string empty;
  return empty;
}

void PrefsStore::Grow() {
  std::vector<Slot> bigger(slots_.size() * 2);
  const std::size_t mask = bigger.size() - 1;
  for (const Slot& s : slots_) {
    if (s.record == nullptr) continue;
    std::size_t i = s.hash & mask;
    while (bigger[i].record != nullptr) i = (i + 1) & mask;
    bigger[i] = s;
  }
  slots_ = std::move(bigger);
  mask_ = mask;
}

PrefsStore::Record& PrefsStore::FindOrInsert(Key key) {
  if (const Record* found = Find(key)) return const_cast<Record&>(*found);
  if ((records_.size() + 1) * 2 > slots_.size()) Grow();
  Record& r = records_.emplace_back();
  r.key = std::string(key.text());
  r.hash = key.hash();
  std::size_t i = r.hash & mask_;
  while (slots_[i].record != nullptr) i = (i + 1) & mask_;
  slots_[i] = Slot{r.hash, &r};
  return r;
}

void PrefsStore::SetIntSlow(Key key, std::int32_t value) {
  Record& r = FindOrInsert(key);
  r.type = ValueType::Int;
  r.value = value;
  std::string().swap(r.text);
  dirty_ = true;
}

void PrefsStore::SetStringSlow(Key key, std::string_view text) {
  Record& r = FindOrInsert(key);
  r.type = ValueType::String;
  r.value = 0;
  r.text.assign(text.data(), text.size());
  dirty_ = true;
}

std::vector<const PrefsStore::Record*> PrefsStore::Sorted() const {
  std::vector<const Record*> out;
  out.reserve(records_.size());
  for (const Record& r : records_) out.push_back(&r);
  std::sort(out.begin(), out.end(), [](const Record* a, const Record* b) { return a->key < b->key; });
  return out;
}

std::vector<Entry> PrefsStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(records_.size());
  for (const Record* r : Sorted()) out.push_back(Entry{r->type, r->key, r->value, r->text});
  return out;
}

std::optional<Entry> PrefsStore::Lookup(std::string_view key) const {
  const Record* r = Find(Key::Runtime(key));
  if (r == nullptr) return std::nullopt;
  return Entry{r->type, r->key, r->value, r->text};
}

// ---------------------------------------------------------------- loading

void PrefsStore::Load() {
  const fs::path mainPath = file();
  const fs::path backupPath = WithSuffix(mainPath, kBackupSuffix);
  Candidate main = ReadCandidate(mainPath);
  Candidate backup = ReadCandidate(backupPath);

  // Damaged files are moved aside, never deleted and never overwritten, so a person can look.
  auto setAside = [&](const fs::path& path, const std::string& problem) {
    for (int n = 1; n <= 100000; ++n) {
      const fs::path target = WithSuffix(path, std::string(kCorruptSuffix) + std::to_string(n));
      struct stat st {};
      if (::lstat(target.c_str(), &st) == 0) continue;  // taken: never overwrite an earlier one
      if (errno == ENOENT && ::rename(path.c_str(), target.c_str()) == 0) {
        Log(path.string() + " is damaged (" + problem + "); moved it aside to " + target.string());
      } else {
        Log(path.string() + " is damaged (" + problem + "); could not move it aside (" +
            ErrnoText(errno) + "), ignoring it");
      }
      return;
    }
    Log(path.string() + " is damaged (" + problem + "); too many set-aside copies, ignoring it");
  };
  if (main.exists && !main.contents) setAside(mainPath, main.problem);
  if (backup.exists && !backup.contents) setAside(backupPath, backup.problem);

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
    if (main.exists || backup.exists)
      Log("no good copy of the store in " + folder_.string() + "; starting with empty progress");
    return;
  }
  if (source_ == Source::Backup && main.exists)
    Log("loaded the backup " + backupPath.string() + " (generation " + std::to_string(chosen->generation) + ")");
  for (Entry& e : chosen->entries) {
    Record& r = FindOrInsert(Key::Runtime(e.key));
    r.type = e.type;
    r.value = e.intValue;
    r.text = std::move(e.text);
  }
  generation_ = chosen->generation;
}

// ---------------------------------------------------------------- flushing

void PrefsStore::OnFrameEnd(double realSeconds) {
  if (!std::isfinite(realSeconds)) return;
  now_ = realSeconds;
  if (lastAttempt_ && realSeconds < *lastAttempt_) lastAttempt_ = realSeconds;
  if (dirty_ && (!lastAttempt_ || realSeconds - *lastAttempt_ >= kFlushIntervalSeconds)) Flush();
}

bool PrefsStore::Flush() {
  if (!dirty_) return true;
  lastAttempt_ = now_;
  if (!persistent_) {
    dirty_ = false;
    ++generation_;
    return true;
  }
  std::string error;
  bool ok = false;
  try {
    ok = WriteFiles(error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (ok) {
    dirty_ = false;
    if (failing_) {
      Log("saved " + file().string() + " again after the earlier failure");
      failing_ = false;
    }
    return true;
  }
  if (!failing_) {
    Log("could not save " + file().string() + ": " + error +
        "; progress is kept in memory and saving will be retried");
    failing_ = true;
  }
  return false;
}

// Write the temporary file and fsync it; keep the previous good file as the backup; rename the
// temporary over the store; fsync the folder. At every instant the store file or the backup is
// a whole, good copy (the old or the new), and the loader takes the newest good one.
bool PrefsStore::WriteFiles(std::string& error) {
  const fs::path mainPath = file();
  const fs::path backupPath = WithSuffix(mainPath, kBackupSuffix);
  const fs::path tempPath = WithSuffix(mainPath, kTempSuffix);

  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    ec.clear();
    fs::create_directories(folder_, ec);
    if (ec) {
      error = "cannot create the folder " + folder_.string() + ": " + ec.message();
      return false;
    }
  }

  std::vector<Entry> entries;
  entries.reserve(records_.size());
  for (const Record* r : Sorted()) entries.push_back(Entry{r->type, r->key, r->value, r->text});
  const std::uint64_t generation = generation_ + 1;
  const std::string bytes = file::Serialize(generation, entries);

  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tempPath.string() + ": " + ErrnoText(errno);
    return false;
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error = "cannot write " + tempPath.string() + ": " + ErrnoText(errno);
    ::close(fd);
    ::unlink(tempPath.c_str());  // give the space back; the old files are untouched
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot write " + tempPath.string() + ": " + ErrnoText(errno);
    ::unlink(tempPath.c_str());
    return false;
  }

  // Only the copy we loaded or wrote ourselves becomes the backup; a file we did not trust
  // (damaged and not movable, or older than the backup) is simply replaced below.
  if (source_ == Source::Main) {
    if (::rename(mainPath.c_str(), backupPath.c_str()) != 0) {
      if (errno != ENOENT) {
        error = "cannot rename " + mainPath.string() + " to " + backupPath.string() + ": " + ErrnoText(errno);
        ::unlink(tempPath.c_str());
        return false;
      }
    }
    source_ = Source::Backup;  // until the rename below lands, the backup is the good copy
  }
  if (::rename(tempPath.c_str(), mainPath.c_str()) != 0) {
    error = "cannot rename " + tempPath.string() + " to " + mainPath.string() + ": " + ErrnoText(errno);
    ::unlink(tempPath.c_str());
    return false;
  }
  source_ = Source::Main;
  generation_ = generation;

  const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    error = "cannot open the folder " + folder_.string() + " to sync it: " + ErrnoText(errno);
    return false;
  }
  const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int syncErr = errno;
  ::close(dirFd);
  if (!synced) {
    error = "cannot sync the folder " + folder_.string() + ": " + ErrnoText(syncErr);
    return false;
  }
  return true;
}

}  // namespace prefs
