// One writer a store: a second is told who holds it, a reader can still look, and the lock goes
// with the store that held it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using prefs::PrefsStore;
using prefs_test::FaultyIo;
using prefs_test::LogCapture;
using prefs_test::TempDir;

TEST(PrefsLock, SecondWriterIsToldWhoHoldsTheStore) {
  TempDir dir;
  auto first = std::make_unique<PrefsStore>(dir.path(), prefs::LogFn{});
  first->SetInt("totalscore", 10);
  ASSERT_TRUE(first->Flush());
  EXPECT_EQ(prefs_test::ReadFile(dir / "prefs.txt.lock"), std::to_string(::getpid()) + "\n");

  LogCapture log;
  PrefsStore second(dir.path(), log.fn());
  EXPECT_EQ(second.openStatus(), PrefsStore::OpenStatus::Busy);
  EXPECT_NE(second.openProblem().find(dir.path().string() + " is in use by process " + std::to_string(::getpid())),
            std::string::npos)
      << second.openProblem();
  EXPECT_TRUE(log.Contains(second.openProblem())) << log.All();
  EXPECT_EQ(second.size(), 0u);  // the other process's copy is not even loaded
  second.SetInt("totalscore", 99);
  EXPECT_FALSE(second.Close());

  EXPECT_EQ(prefs_test::ReadBack(dir.path()).GetInt("totalscore"), 10);  // a reader needs no lock
  first->SetInt("totalscore", 11);
  EXPECT_TRUE(first->Flush());  // the refused writer changed nothing under the holder

  first.reset();
  PrefsStore third(dir.path(), {});
  EXPECT_TRUE(third.usable()) << third.openProblem();
  EXPECT_EQ(third.GetInt("totalscore"), 11);
}

TEST(PrefsLock, WriterThatMayWaitGetsInWhenTheHolderCloses) {
  TempDir dir;
  auto holder = std::make_unique<PrefsStore>(dir.path(), prefs::LogFn{});
  holder->SetInt("totalscore", 1);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder->Close();
  });
  prefs::PrefsOptions options;
  options.lockWaitSeconds = 30;
  auto waiter = PrefsStore::Open(dir.path(), std::move(options));
  closer.join();
  ASSERT_TRUE(waiter.usable()) << waiter.openProblem();
  EXPECT_EQ(waiter.GetInt("totalscore"), 1);  // loaded after the holder's last write
}

// A second writer that looks in the moment between the holder's flock and its pid write must not
// name whoever held the store before (or nobody, from a fresh file): it waits for the pid.
TEST(PrefsLock, ASecondWriterLookingWhileTheHolderIsTakingTheLockNamesTheHolder) {
  for (const char* leftBehind : {"999999\n", ""}) {
    SCOPED_TRACE(std::string("lock file before: '") + leftBehind + "'");
    TempDir dir;
    if (*leftBehind != '\0') prefs_test::WriteFile(dir / "prefs.txt.lock", leftBehind);
    std::future<std::string> seen;
    FaultyIo io;
    io.AfterLock("prefs.txt.lock", [&] {
      seen = std::async(std::launch::async, [&] { return PrefsStore(dir.path(), {}).openProblem(); });
      seen.wait_for(std::chrono::milliseconds(300));  // a second writer that does not wait reads at once
    });
    prefs::PrefsOptions options;
    options.io = &io;
    auto holder = PrefsStore::Open(dir.path(), std::move(options));
    ASSERT_TRUE(holder.usable()) << holder.openProblem();
    ASSERT_TRUE(seen.valid());
    const std::string problem = seen.get();
    EXPECT_NE(problem.find(" is in use by process " + std::to_string(::getpid()) + " "), std::string::npos) << problem;
  }
}

// O_NOFOLLOW keeps the pid out of a symbolic link's target; a hard link needs its own check.
TEST(PrefsLock, AHardLinkedLockFileIsRefusedAndItsOtherNameKept) {
  TempDir dir;
  {
    PrefsStore store(dir.path(), {});
    store.SetInt("totalscore", 10);
    ASSERT_TRUE(store.Close());
  }
  std::filesystem::remove(dir / "prefs.txt.lock");
  prefs_test::WriteFile(dir / "victim", "keep me\n");
  std::filesystem::create_hard_link(dir / "victim", dir / "prefs.txt.lock");

  LogCapture log;
  PrefsStore store(dir.path(), log.fn());
  EXPECT_EQ(store.GetInt("totalscore"), 10);  // loaded, as by a reader
  EXPECT_TRUE(log.Contains("the lock file " + (dir / "prefs.txt.lock").string() +
                           " has 2 names (hard links); not writing to it"))
      << log.All();
  store.SetInt("totalscore", 20);
  EXPECT_FALSE(store.Close());
  EXPECT_EQ(prefs_test::ReadFile(dir / "victim"), "keep me\n");
  EXPECT_EQ(prefs_test::ReadBack(dir.path()).GetInt("totalscore"), 10);
}

}  // namespace
