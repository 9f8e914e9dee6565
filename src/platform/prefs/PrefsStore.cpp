/*
 * Serves saved values from a hash table in memory and hands sorted snapshots of it to a background
 * writer. A Set that changes something marks dirty_; OnFrameEnd or SaveSoon then calls StartWrite,
 * which notes the snapshot's number in submitted_, and a later Collect passes the result to
 * Settle, which records it in settled_. With a mirror, a landed write waits in copying_ until its
 * copy is confirmed. A refused, read-only or closed store has no writer_, so its changes stay in
 * memory.
 */
#include "platform/prefs/PrefsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/prefs/PrefsFiles.h"
#include "platform/prefs/PrefsWriter.h"

namespace prefs {
namespace fs = std::filesystem;

namespace {

// Must be a power of two: probing wraps with `& mask_`, and mask_ is size - 1 (64 slots give mask
// 63). Grow doubles the size, which keeps this true.
constexpr std::size_t kInitialSlots = 64;

PrefsOptions WithLog(LogFn log) {
  PrefsOptions options;
  options.log = std::move(log);
  return options;
}

}  // namespace

fs::path DefaultDataDir() {
  // A relative XDG_DATA_HOME such as "data" is ignored and the search goes on to HOME, then to the
  // password database. If those give nothing either, the result is relative to the working
  // directory.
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

PrefsStore::PrefsStore(fs::path folder, LogFn log) : PrefsStore(OptionsTag{}, std::move(folder), WithLog(std::move(log))) {}

// Delegating first gives a working empty table and a set log_, so whatever fails while opening can
// be logged and still leaves a store that serves reads and writes from memory.
PrefsStore::PrefsStore(OptionsTag, fs::path folder, PrefsOptions options) : PrefsStore(InMemoryTag{}, std::move(options.log)) {
  clock_ = std::move(options.clock);
  mirror_ = options.mirror;
  try {
    OpenFolder(std::move(folder), options);
  } catch (const std::exception& e) {
    Log(std::string("error while opening the store: ") + e.what());
  } catch (...) {
    Log("unknown error while opening the store");
  }
}

PrefsStore PrefsStore::Open(fs::path folder, PrefsOptions options) {
  return PrefsStore(OptionsTag{}, std::move(folder), std::move(options));
}

void PrefsStore::OpenFolder(fs::path folder, const PrefsOptions& options) {
  if (folder.empty()) {
    Log("no data folder given; progress is kept in memory only");
    return;
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  // An absolute path keeps the store in the same place if the working directory changes later; the
  // path as given is used only when it cannot be resolved.
  folder_ = ec ? std::move(folder) : std::move(absolute);
  persistent_ = true;
  readOnly_ = options.readOnly;
  files_ = std::make_unique<PrefsFiles>(folder_, options.io != nullptr ? *options.io : PrefsIo::System(), !readOnly_);
  PrefsFiles::Opened opened = files_->Open(options.lockWaitSeconds);
  for (const std::string& note : opened.notes) Log(note);
  switch (opened.status) {
    case PrefsFiles::Status::Ok: break;
    case PrefsFiles::Status::NoFolder:
      Log(opened.problem + "; progress is kept in memory and saving will be retried");
      failing_ = true;  // the write failures that follow are the same problem: do not log them again
      break;
    case PrefsFiles::Status::Busy:
    case PrefsFiles::Status::Unreadable:
    case PrefsFiles::Status::NewerFormat:
      status_ = opened.status == PrefsFiles::Status::Busy         ? OpenStatus::Busy
                : opened.status == PrefsFiles::Status::NewerFormat ? OpenStatus::NewerFormat
                                                                    : OpenStatus::Unreadable;
      problem_ = opened.problem;
      // Dropping files_ and returning before writer_ is made is what keeps a refused store from
      // writing: StartWrite finds no writer and reports problem_ instead.
      files_.reset();
      Log("cannot use the saved progress: " + problem_ + "; leaving the files as they are and saving nothing");
      return;
  }
  if (opened.contents) {
    for (Entry& e : opened.contents->entries) {
      Record& r = FindOrInsert(Key::Runtime(e.key));
      r.type = e.type;
      r.value = e.intValue;
      r.text = std::move(e.text);
    }
    generation_ = opened.contents->generation;
  }
  if (!readOnly_) {  // a writer that could not lock still gets a writer: each write says why it fails
    // The writer thread uses this raw pointer, so files_ must outlive writer_. Close resets them
    // in that order, and member destruction does too, as writer_ is declared after files_.
    PrefsFiles* files = files_.get();
    writer_ = std::make_unique<PrefsWriter>([files](const std::vector<Entry>& entries) { return files->Write(entries); });
  }
}

PrefsStore::~PrefsStore() {
  try {
    Close();
  } catch (...) {
    // Nothing sensible to do while quitting; the write already logged what it could.
  }
}

// Swallows whatever the callback throws, so a failing log cannot break a save or escape this
// noexcept method.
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
  // Only the slots move; records stay where they are in the deque. The stored hashes are reused,
  // and no keys are compared because each record has exactly one slot.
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
  // Keeps the table at most half full, so there is always an empty slot to end a probe in Find.
  // With 64 slots the 32nd record fits (32 * 2 = 64), while the 33rd (66 > 64) doubles the table
  // to 128 first.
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
  // Swapping with an empty string lets go of the old text's buffer, which clear() would normally
  // keep.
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
  // std::string compares chars as unsigned bytes, so the order does not depend on the locale or on
  // whether char is signed.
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

// ---------------------------------------------------------------- saving

double PrefsStore::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PrefsStore::OnFrameEnd() {
  Collect();
  if (!dirty_) return;
  const double now = Now();
  // With the last attempt at 10.0 and a clock now at 4.0, the next write is due at 5.0; without
  // this line it would wait until 11.0.
  if (lastAttempt_ && now < *lastAttempt_) lastAttempt_ = now;  // a clock that went back: wait from now
  if (!lastAttempt_ || now - *lastAttempt_ >= kFlushIntervalSeconds) StartWrite();
}

void PrefsStore::SaveSoon() {
  Collect();
  if (dirty_) StartWrite();
}

bool PrefsStore::Flush() {
  SaveSoon();
  return WaitForWrite();
}

// Collect must follow WaitIdle, since dirty() changes only when results are taken on the game
// thread. With a mirror this can return false although the write landed, because the copy may
// still be unconfirmed.
bool PrefsStore::WaitForWrite() {
  if (writer_) writer_->WaitIdle();
  Collect();
  return !dirty();
}

bool PrefsStore::Close() {
  const bool saved = Flush();
  // Destroying the writer joins its thread, so no write can be using files_ when the next line
  // frees it. The destructor calls Close again after an explicit one; both resets then do nothing.
  writer_.reset();
  files_.reset();  // gives up the lock
  return saved;
}

void PrefsStore::StartWrite() {
  // Set before the outcome is known, so failed attempts are throttled by OnFrameEnd just like
  // successful ones.
  lastAttempt_ = Now();
  if (!persistent_) {
    dirty_ = false;
    ++generation_;
    return;
  }
  if (!writer_) {
    lastSaveFailed_ = true;
    if (!failing_) {
      Log(status_ != OpenStatus::Ok ? "not saving to " + file().string() + ": " + problem_
          : readOnly_               ? "not saving to " + file().string() + ": it was opened for reading only"
                                    : "not saving to " + file().string() + ": the store is closed");
      failing_ = true;
    }
    return;  // stays dirty: what is in memory is not on disk
  }
  submitted_ = writer_->Submit(Entries());
  // Cleared only after Submit has taken the snapshot, so an exception while copying the entries
  // leaves the store dirty. Until the result is settled, dirty() stays true because submitted_
  // differs from settled_.
  dirty_ = false;
}

void PrefsStore::Collect() {
  // Called every frame; with the last snapshot settled there is nothing to take, and no lock to take it.
  if (!writer_ || (settled_ == submitted_ && copying_.empty())) return;
  // Sequence numbers may skip: if snapshot 3 replaces 2 before the writer starts it, only 1 and 3
  // arrive here, and 3 covers what 2 held.
  for (PrefsWriter::Done& done : writer_->TakeDone()) {
    PrefsFiles::Written& r = done.result;
    Outcome w{done.sequence, r.ok, r.generation, std::move(r.error), std::move(r.warning)};
    // Only a landed write is copied. Its outcome, generation included, is held back until the
    // mirror answers, while a failed write is settled at once.
    if (mirror_ != nullptr && w.ok) {
      copying_.push_back(std::move(w));
      mirror_->Copy(done.sequence);
      continue;
    }
    Settle(w);
  }
  if (mirror_ == nullptr) return;
  for (PrefsMirror::Done& copied : mirror_->TakeDone()) {
    while (!copying_.empty() && copying_.front().sequence < copied.sequence) copying_.pop_front();  // never reported
    if (copying_.empty() || copying_.front().sequence != copied.sequence) continue;
    Outcome w = std::move(copying_.front());
    copying_.pop_front();
    if (!copied.ok) {
      w.ok = false;
      w.error = std::move(copied.error);
    }
    Settle(w);
  }
}

// Takes over one final result. If write 4 fails while 5 is already submitted, dirty_ is left
// alone, as 5 holds the whole store; if 4 was the latest, dirty_ is set and the next due frame
// tries again. failing_ limits the log to one line per run of failures and one on recovery.
void PrefsStore::Settle(const Outcome& w) {
  settled_ = w.sequence;
  lastSaveFailed_ = !w.ok;
  if (w.ok) {
    generation_ = w.generation;
    if (failing_) {
      Log("saved " + file().string() + " again after the earlier failure");
      failing_ = false;
    }
    if (!w.warning.empty()) Log("saved " + file().string() + ", but " + w.warning);
    return;
  }
  if (w.sequence == submitted_) dirty_ = true;  // retry, unless a newer snapshot is on its way
  if (!failing_) {
    Log("could not save " + file().string() + ": " + w.error +
        "; progress is kept in memory and saving will be retried");
    failing_ = true;
  }
}

}  // namespace prefs
