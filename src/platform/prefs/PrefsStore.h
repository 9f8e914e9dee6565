// prefs::PrefsStore: the persistent key-value store that holds all saved progress.
//
// Values are 32-bit signed integers or byte strings, by case-sensitive key. Reads are served
// from memory; writes mark the store dirty. At a frame boundary (OnFrameEnd) a snapshot of the
// whole store goes to a background thread that writes it durably, so a frame never waits for the
// disk and every key changed within one frame lands in the same write. Call the store from the
// game thread only; the background thread touches only its snapshot and the files.
//
//   prefs::PrefsStore store(prefs::DefaultDataDir(), log);
//   if (!store.usable()) ...                       // store.openProblem(): path and what failed
//   int score = store.GetInt("totalscore");        // literal: hashed at compile time
//   store.SetInt("totalscore", score + 10);         // unchanged values do not dirty the store
//   store.OnFrameEnd();                             // engine, once per frame
//   store.Flush();                                  // quit: waits for the write
//
// While a process has a store open it holds an exclusive lock on it (see PrefsLock.h); the files
// and what counts as damage are described in PrefsFiles.h, the format in PrefsFile.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/PrefsIo.h"
#include "platform/prefs/PrefsMirror.h"

namespace prefs {

using LogFn = std::function<void(std::string_view)>;
// Seconds on a monotonic wall clock (only differences matter).
using ClockFn = std::function<double()>;

class PrefsFiles;
class PrefsWriter;

struct PrefsOptions {
  LogFn log;
  // A reader takes no lock, sets nothing aside and never writes (tools, tests).
  bool readOnly = false;
  // How long to wait for another process that holds the store's lock.
  double lockWaitSeconds = 0;
  // The throttle's clock; steady_clock when empty.
  ClockFn clock;
  // The file-system calls; the system's when null. Called from the background writer too.
  PrefsIo* io = nullptr;
  // Where each landed write is copied before it counts as saved (see PrefsMirror.h); none when null.
  // Must outlive the store.
  PrefsMirror* mirror = nullptr;
};

// $XDG_DATA_HOME/six-aboard when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/six-aboard (HOME from the password database when unset).
std::filesystem::path DefaultDataDir();

// 64-bit FNV-1a with a final mix, usable at compile time.
constexpr std::uint64_t HashKeyText(std::string_view text) noexcept {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  h ^= h >> 32;
  return h;
}

// A key with its hash. From a string literal the hash is computed at compile time
// (consteval); for text known only at run time use Key::Runtime or the string_view overloads.
class Key {
 public:
  template <std::size_t N>
  consteval Key(const char (&literal)[N]) : text_(literal, N - 1), hash_(HashKeyText(text_)) {  // NOLINT
    if (literal[N - 1] != '\0') throw "prefs::Key needs a string literal";
  }
  static constexpr Key Runtime(std::string_view text) noexcept { return Key(text, HashKeyText(text)); }

  constexpr std::string_view text() const noexcept { return text_; }
  constexpr std::uint64_t hash() const noexcept { return hash_; }

 private:
  constexpr Key(std::string_view text, std::uint64_t hash) noexcept : text_(text), hash_(hash) {}
  std::string_view text_;
  std::uint64_t hash_;
};

// Run-time key text: std::string, std::string_view, const char*. Not char arrays: those are
// taken as literals by Key (wrap a non-constant char buffer in std::string_view).
template <class S>
concept RuntimeKeyText = std::is_convertible_v<const S&, std::string_view> && !std::is_array_v<S>;

class PrefsStore {
 public:
  static constexpr std::string_view kFileName = "prefs.txt";
  static constexpr double kFlushIntervalSeconds = 1.0;

  // Whether a store kept in a folder can be used. Anything but Ok: nothing was loaded and the
  // store never writes; openProblem() names the path and what failed.
  enum class OpenStatus : std::uint8_t {
    Ok,
    Busy,         // another process has the store open (its pid is in the problem)
    Unreadable,   // the folder could not be examined, or a store file could not be opened or
                  // read, or is not a regular file
    NewerFormat,  // a store file was written by a newer build
  };

  // A memory-only store: no files; Flush() just marks it clean.
  PrefsStore();
  static PrefsStore InMemory(LogFn log = {});
  // A store kept in `folder` (created if missing). Loads the newest good copy; damaged files
  // are set aside and reported through the log. Never throws; problems are logged.
  PrefsStore(std::filesystem::path folder, LogFn log);
  static PrefsStore Open(std::filesystem::path folder, PrefsOptions options);
  // Close().
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  OpenStatus openStatus() const noexcept { return status_; }
  bool usable() const noexcept { return status_ == OpenStatus::Ok; }
  const std::string& openProblem() const noexcept { return problem_; }

  // --- The game's six operations. A key holds one type; a typed read of a key that holds the
  // other type behaves as if the key were absent. A Set of the other type replaces the value.
  std::int32_t GetInt(Key key) const noexcept { return GetInt(key, 0); }
  std::int32_t GetInt(Key key, std::int32_t absent) const noexcept {
    const Record* r = Find(key);
    return r != nullptr && r->type == ValueType::Int ? r->value : absent;
  }
  bool HasKey(Key key) const noexcept { return Find(key) != nullptr; }
  // The reference stays valid until this key is written again or the store is destroyed.
  const std::string& GetString(Key key) const noexcept {
    const Record* r = Find(key);
    return r != nullptr && r->type == ValueType::String ? r->text : EmptyString();
  }
  void SetInt(Key key, std::int32_t value) {
    const Record* r = Find(key);
    if (r != nullptr && r->type == ValueType::Int && r->value == value) return;  // not dirty
    SetIntSlow(key, value);
  }
  void SetString(Key key, std::string_view text) {
    const Record* r = Find(key);
    if (r != nullptr && r->type == ValueType::String && r->text == text) return;  // not dirty
    SetStringSlow(key, text);
  }

  template <RuntimeKeyText S>
  std::int32_t GetInt(const S& key) const noexcept { return GetInt(Key::Runtime(key), 0); }
  template <RuntimeKeyText S>
  std::int32_t GetInt(const S& key, std::int32_t absent) const noexcept { return GetInt(Key::Runtime(key), absent); }
  template <RuntimeKeyText S>
  bool HasKey(const S& key) const noexcept { return HasKey(Key::Runtime(key)); }
  template <RuntimeKeyText S>
  const std::string& GetString(const S& key) const noexcept { return GetString(Key::Runtime(key)); }
  template <RuntimeKeyText S>
  void SetInt(const S& key, std::int32_t value) { SetInt(Key::Runtime(key), value); }
  template <RuntimeKeyText S>
  void SetString(const S& key, std::string_view text) { SetString(Key::Runtime(key), text); }

  // --- Saving (engine, at frame boundaries only: a snapshot must not split a frame's writes).
  // Once a frame. The throttle runs on the store's own wall clock, so a runner stepping faster
  // than real time does not save more often. When dirty, hands a snapshot to the background
  // writer if no attempt was made yet or kFlushIntervalSeconds have passed since the last one;
  // failed writes are retried at that pace.
  void OnFrameEnd();
  // Hands a snapshot to the background writer now if dirty, without waiting (scene loads, focus
  // loss, minimising).
  void SaveSoon();
  // SaveSoon(), then waits for the write. True when nothing is left unsaved (quit, commands).
  // A failure keeps every value in memory and the old files on disk; it is logged once until a
  // later write succeeds, which is logged once too.
  bool Flush();
  // Waits for the write in progress, if any, without starting one; true when nothing is unsaved.
  bool WaitForWrite();
  // Flush(), then stops the writer and gives up the lock. Later changes stay in memory. Its
  // result is what is on disk: true when every change made before it was saved.
  bool Close();
  // Changes not yet known to be on disk: not yet handed over, being written, or failed.
  bool dirty() const noexcept { return dirty_ || submitted_ != settled_; }
  // Did the last save fail? True once a write has failed (full disk, read-only folder, a store
  // that may not be written), false again once a write lands; false before any attempt and for a
  // memory-only store. As of the last OnFrameEnd, SaveSoon, Flush or WaitForWrite: the game can
  // ask it every frame to show the player that progress is not being kept.
  bool LastSaveFailed() const noexcept { return lastSaveFailed_; }

  // --- Inspection (maintenance command, tests).
  std::vector<Entry> Entries() const;  // copies, in bytewise key order
  std::optional<Entry> Lookup(std::string_view key) const;
  std::size_t size() const noexcept { return records_.size(); }
  // Generation of the file last loaded or written (0: none). Grows by one per real write, and
  // stops at its maximum.
  std::uint64_t generation() const noexcept { return generation_; }
  bool persistent() const noexcept { return persistent_; }
  const std::filesystem::path& folder() const noexcept { return folder_; }
  std::filesystem::path file() const;  // folder()/prefs.txt, empty when memory-only

 private:
  struct Record {
    std::string key;
    std::string text;
    std::uint64_t hash = 0;
    std::int32_t value = 0;
    ValueType type = ValueType::Int;
  };
  struct Slot {
    std::uint64_t hash = 0;
    Record* record = nullptr;
  };
  struct InMemoryTag {};
  PrefsStore(InMemoryTag, LogFn log);
  struct OptionsTag {};
  PrefsStore(OptionsTag, std::filesystem::path folder, PrefsOptions options);

  const Record* Find(Key key) const noexcept {
    const std::uint64_t hash = key.hash();
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.record == nullptr) return nullptr;
      if (s.hash == hash && std::string_view(s.record->key) == key.text()) return s.record;
    }
  }
  Record& FindOrInsert(Key key);
  void SetIntSlow(Key key, std::int32_t value);
  void SetStringSlow(Key key, std::string_view text);
  void Grow();
  static const std::string& EmptyString() noexcept;
  std::vector<const Record*> Sorted() const;

  void Log(const std::string& message) const noexcept;
  void OpenFolder(std::filesystem::path folder, const PrefsOptions& options);
  void StartWrite();
  void Collect();
  struct Outcome {  // of one write, as the game thread learns it
    std::uint64_t sequence = 0;
    bool ok = false;
    std::uint64_t generation = 0;
    std::string error;
    std::string warning;
  };
  void Settle(const Outcome& w);
  double Now() const;

  std::deque<Record> records_;  // stable addresses: slots point into it
  std::vector<Slot> slots_;     // open addressing, linear probing, power-of-two size, <= half full
  std::size_t mask_ = 0;

  std::filesystem::path folder_;
  LogFn log_;
  ClockFn clock_;
  std::unique_ptr<PrefsFiles> files_;
  std::unique_ptr<PrefsWriter> writer_;  // null when memory-only, refused or closed
  PrefsMirror* mirror_ = nullptr;
  std::deque<Outcome> copying_;  // landed in the folder, copy not yet confirmed
  OpenStatus status_ = OpenStatus::Ok;
  std::string problem_;
  bool persistent_ = false;
  bool readOnly_ = false;
  bool dirty_ = false;    // changed since the last snapshot
  bool failing_ = false;  // a write failure has been logged and no write has succeeded since
  bool lastSaveFailed_ = false;
  std::uint64_t submitted_ = 0;  // sequence of the last snapshot handed to the writer
  std::uint64_t settled_ = 0;    // sequence of the last write whose result was collected
  std::uint64_t generation_ = 0;
  std::optional<double> lastAttempt_;  // clock time of the last snapshot, when there was one
};

}  // namespace prefs
