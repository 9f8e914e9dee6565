// Faults that are not damage (unreadable files, files of a newer build, failing writes) and the
// generation counter at its limit. Tests run as root, who ignores permission bits, so EACCES and
// EIO come from the file-system seam; a folder, a FIFO and a device at the store path are real.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using prefs::PrefsStore;
using prefs_test::FaultyIo;
using prefs_test::LogCapture;
using prefs_test::ReadBack;
using prefs_test::ReadFile;
using prefs_test::TempDir;
using Call = FaultyIo::Call;

// main = generation 2 with totalscore 200, backup = generation 1 with totalscore 100.
void MakeTwoGenerations(const TempDir& dir) {
  PrefsStore store(dir.path(), {});
  store.SetInt("totalscore", 100);
  ASSERT_TRUE(store.Flush());
  store.SetInt("totalscore", 200);
  ASSERT_TRUE(store.Flush());
}

// Every entry of the folder but the lock file, with the contents of regular files.
std::map<std::string, std::string> Listing(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "prefs.txt.lock") continue;
    out[name] = entry.is_regular_file() && !entry.is_symlink() ? ReadFile(entry.path()) : "(not a file)";
  }
  return out;
}

struct Unreadable {
  const char* name;
  std::function<void(const TempDir&, FaultyIo&)> make;
  const char* file;     // the file the problem names
  const char* problem;  // expected in openProblem() and the log
};

class UnreadableStoreFile : public ::testing::TestWithParam<Unreadable> {};

// Nothing is loaded (not even the other, good copy), nothing is set aside, nothing is written.
TEST_P(UnreadableStoreFile, IsLeftAloneAndTheStoreRefusesToWrite) {
  TempDir dir;
  MakeTwoGenerations(dir);
  FaultyIo io;
  GetParam().make(dir, io);
  const auto before = Listing(dir);

  LogCapture log;
  prefs::PrefsOptions options;
  options.log = log.fn();
  options.io = &io;
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  EXPECT_EQ(store.openStatus(), PrefsStore::OpenStatus::Unreadable);
  const std::string named = (dir / GetParam().file).string() + " ";
  EXPECT_NE(store.openProblem().find(named), std::string::npos) << store.openProblem();
  EXPECT_NE(store.openProblem().find(GetParam().problem), std::string::npos) << store.openProblem();
  EXPECT_TRUE(log.Contains(store.openProblem())) << log.All();
  EXPECT_EQ(store.size(), 0u);

  store.SetInt("totalscore", 300);
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.Close());
  EXPECT_EQ(Listing(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableStoreFile,
    ::testing::Values(Unreadable{"MainPermissionDenied",
                                 [](const TempDir&, FaultyIo& io) { io.Fail(Call::Open, "prefs.txt", EACCES); },
                                 "prefs.txt", "cannot be opened: Permission denied"},
                      Unreadable{"MainReadEio",
                                 [](const TempDir&, FaultyIo& io) { io.Fail(Call::Read, "prefs.txt", EIO); },
                                 "prefs.txt", "cannot be read: Input/output error"},
                      Unreadable{"BackupReadEio",
                                 [](const TempDir&, FaultyIo& io) { io.Fail(Call::Read, "prefs.txt.bak", EIO); },
                                 "prefs.txt.bak", "cannot be read: Input/output error"},
                      Unreadable{"MainIsAFolder",
                                 [](const TempDir& d, FaultyIo&) {
                                   fs::remove(d / "prefs.txt");
                                   fs::create_directories(d / "prefs.txt" / "inside");
                                 },
                                 "prefs.txt", "is not a regular file (it is a folder)"},
                      // Would block a plain open, or read for ever.
                      Unreadable{"MainIsAFifo",
                                 [](const TempDir& d, FaultyIo&) {
                                   fs::remove(d / "prefs.txt");
                                   ASSERT_EQ(::mkfifo((d / "prefs.txt").c_str(), 0644), 0);
                                 },
                                 "prefs.txt", "is not a regular file (it is a FIFO)"},
                      Unreadable{"BackupIsAnEndlessDevice",
                                 [](const TempDir& d, FaultyIo&) {
                                   fs::remove(d / "prefs.txt.bak");
                                   fs::create_symlink("/dev/zero", d / "prefs.txt.bak");
                                 },
                                 "prefs.txt.bak", "is not a regular file (it is a character device)"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// A data folder that cannot be examined may hold progress: for a writer and a reader alike it is a
// read error, never "no folder yet", and nothing is created or written in it.
TEST(PrefsFault, DataFolderThatCannotBeExaminedIsUnreadable) {
  for (const int err : {EACCES, EIO}) {
    for (const bool readOnly : {false, true}) {
      SCOPED_TRACE(std::string(std::strerror(err)) + (readOnly ? ", reader" : ", writer"));
      TempDir dir;
      MakeTwoGenerations(dir);
      const auto before = Listing(dir);
      FaultyIo io;
      io.Fail(Call::Stat, dir.path().filename().string(), err);
      LogCapture log;
      prefs::PrefsOptions options;
      options.log = log.fn();
      options.io = &io;
      options.readOnly = readOnly;
      auto store = PrefsStore::Open(dir.path(), std::move(options));
      EXPECT_EQ(store.openStatus(), PrefsStore::OpenStatus::Unreadable);
      EXPECT_EQ(store.openProblem(),
                "the data folder " + dir.path().string() + " cannot be examined: " + std::strerror(err));
      EXPECT_TRUE(log.Contains(store.openProblem())) << log.All();
      EXPECT_EQ(store.size(), 0u);
      store.SetInt("totalscore", 300);
      EXPECT_FALSE(store.Close());
      EXPECT_EQ(Listing(dir), before);
    }
  }
}

// Also a version past what an int holds: still a number, so a later build's, not damage.
TEST(PrefsFault, StoreOfANewerFormatIsRefusedAndLeftInPlace) {
  for (const std::string version : {"2", "18446744073709551616"}) {
    for (const char* file : {"prefs.txt", "prefs.txt.bak"}) {
      SCOPED_TRACE(version);
      TempDir dir;
      MakeTwoGenerations(dir);
      std::string text = ReadFile(dir / file);
      text.replace(0, std::string_view("six-aboard-prefs 1").size(), "six-aboard-prefs " + version);
      prefs_test::WriteFile(dir / file, text + "a field this build does not know\n");
      const auto before = Listing(dir);

      LogCapture log;
      PrefsStore store(dir.path(), log.fn());
      EXPECT_EQ(store.openStatus(), PrefsStore::OpenStatus::NewerFormat) << file;
      EXPECT_NE(store.openProblem().find((dir / file).string() + " was written in format version " + version +
                                         " by a newer build"),
                std::string::npos)
          << store.openProblem();
      EXPECT_EQ(store.size(), 0u) << file;
      EXPECT_FALSE(log.Contains("damaged")) << log.All();
      store.SetInt("totalscore", 300);
      EXPECT_FALSE(store.Close());
      EXPECT_EQ(Listing(dir), before) << file;
    }
  }
}

// A folder where no lock file can be made (read-only, say) hides no progress: it loads, and every
// write fails naming the lock file, leaving the files as they are.
TEST(PrefsFault, StoreThatCannotBeLockedLoadsButNeverWrites) {
  TempDir dir;
  MakeTwoGenerations(dir);
  const auto before = Listing(dir);
  FaultyIo io;
  io.Fail(Call::Open, "prefs.txt.lock", EROFS);
  LogCapture log;
  prefs::PrefsOptions options;
  options.log = log.fn();
  options.io = &io;
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  EXPECT_TRUE(store.usable()) << store.openProblem();
  EXPECT_EQ(store.GetInt("totalscore"), 200);
  store.SetInt("totalscore", 300);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(log.Contains("could not save " + (dir / "prefs.txt").string() + ": cannot open the lock file " +
                           (dir / "prefs.txt.lock").string() + ": Read-only file system"))
      << log.All();
  EXPECT_FALSE(store.Close());
  EXPECT_EQ(Listing(dir), before);
}

struct WriteFault {
  const char* name;
  Call call;
  const char* file;
  int err;
  const char* says;  // in the log line
};

class FailingWrite : public ::testing::TestWithParam<WriteFault> {};

// Each step of the durable write failing once: the store on disk reads back the old value, no
// temporary is left behind, and the next attempt saves.
TEST_P(FailingWrite, LeavesTheOldCopyAndTheRetrySaves) {
  TempDir dir;
  MakeTwoGenerations(dir);
  FaultyIo io;
  LogCapture log;
  prefs::PrefsOptions options;
  options.log = log.fn();
  options.io = &io;
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  ASSERT_TRUE(store.usable()) << store.openProblem();
  io.Fail(GetParam().call, GetParam().file, GetParam().err, 1);

  store.SetInt("totalscore", 300);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(log.Contains("could not save " + (dir / "prefs.txt").string() + ": ")) << log.All();
  EXPECT_TRUE(log.Contains(GetParam().says)) << log.All();
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 200);
  for (const auto& [name, text] : Listing(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 300);
  EXPECT_EQ(store.generation(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingWrite,
    ::testing::Values(WriteFault{"CreateTemporary", Call::Open, "prefs.txt.tmp", EMFILE, "Too many open files"},
                      WriteFault{"DiskFull", Call::Write, "prefs.txt.tmp", ENOSPC, "No space left on device"},
                      WriteFault{"SyncTemporary", Call::Fsync, "prefs.txt.tmp", EIO, "Input/output error"},
                      WriteFault{"StoreToBackup", Call::Rename, "prefs.txt", EIO, "cannot rename"},
                      WriteFault{"TemporaryToStore", Call::Rename, "prefs.txt.tmp", EIO, "cannot rename"}),
    [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

// After the rename the new copy is what a reader sees: saved, with a warning that a power cut
// could still undo it.
TEST(PrefsFault, FolderSyncFailureCountsAsSavedWithAWarning) {
  TempDir dir;
  FaultyIo io;
  LogCapture log;
  prefs::PrefsOptions options;
  options.log = log.fn();
  options.io = &io;
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  io.Fail(Call::Fsync, "", EIO, 1);
  store.SetInt("totalscore", 5);
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(log.Contains("saved " + (dir / "prefs.txt").string() + ", but cannot sync the folder")) << log.All();
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 5);
}

// At the top the generation stays put rather than wrapping to 0 behind the backup; the store
// wins a tie because it is always written after the backup.
TEST(PrefsFault, GenerationAtItsMaximumKeepsEveryWrite) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  TempDir dir;
  prefs_test::WriteFile(dir / "prefs.txt",
                        prefs::file::Serialize(kMax - 1, {prefs::Entry{prefs::ValueType::Int, "totalscore", 1, ""}}));
  for (int value = 2; value <= 4; ++value) {
    {
      PrefsStore store(dir.path(), {});
      ASSERT_EQ(store.GetInt("totalscore"), value - 1);
      store.SetInt("totalscore", value);
      ASSERT_TRUE(store.Close());
      EXPECT_EQ(store.generation(), kMax);
    }
    LogCapture log;
    auto back = ReadBack(dir.path(), log.fn());
    EXPECT_EQ(back.GetInt("totalscore"), value);
    EXPECT_TRUE(log.lines.empty()) << log.All();
  }
  // A kill between the renames leaves only the backup, at the same generation: still the newest.
  fs::remove(dir / "prefs.txt");
  EXPECT_EQ(ReadBack(dir.path()).GetInt("totalscore"), 3);
}

// The frame hands over a snapshot and goes on while the write waits in fsync, and so does a scene
// load; changes made meanwhile go into the next write, whole.
TEST(PrefsFault, NeitherTheFrameNorASceneLoadWaitsForTheDisk) {
  TempDir dir;
  FaultyIo io;
  prefs_test::FakeClock clock;
  prefs::PrefsOptions options;
  options.io = &io;
  options.clock = clock.fn();
  auto store = PrefsStore::Open(dir.path(), std::move(options));
  io.HoldFsync();
  store.SetInt("totalscore", 1);
  store.SetInt("totalgems", 1);
  store.OnFrameEnd();  // returns with the write still held in fsync
  while (!io.FsyncWaiting()) std::this_thread::yield();
  EXPECT_TRUE(store.dirty());
  store.SetInt("totalscore", 2);
  store.SetInt("totalgems", 2);
  store.SaveSoon();  // a scene load, within the throttle's second: queued behind the held write
  EXPECT_TRUE(io.FsyncWaiting());
  io.Release();
  EXPECT_TRUE(store.WaitForWrite());
  auto back = ReadBack(dir.path());
  EXPECT_EQ(back.GetInt("totalscore"), 2);
  EXPECT_EQ(back.GetInt("totalgems"), 2);
  EXPECT_EQ(store.generation(), 2u);
}

}  // namespace
