// Kills a process while its background writer is busy, over and over, and checks the store reads
// back whole: every key of the frame that was written, from the same frame, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string FrameValue(int frame) {
  std::string v = "frame " + std::to_string(frame) + ":";
  while (v.size() < 64 * 1024) v += "\"" + std::to_string(frame) + "\"\n\\";
  return v;
}

// The child: a game loop in which every frame changes two keys and every frame end is due. It
// writes one byte to `landed` when its first write is on disk.
[[noreturn]] void RunFrames(const fs::path& dir, int landed) {
  double now = 0;
  prefs::PrefsOptions options;
  options.clock = [&now] { return now += 2.0; };
  auto store = prefs::PrefsStore::Open(dir, std::move(options));
  if (!store.usable()) ::_exit(3);
  const std::uint64_t loaded = store.generation();
  bool told = false;
  for (int frame = store.GetInt("frame") + 1;; ++frame) {
    store.SetInt("frame", frame);
    store.SetString("value", FrameValue(frame));
    store.OnFrameEnd();
    if (!told && store.generation() != loaded) {
      told = ::write(landed, "w", 1) == 1;
    }
  }
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(PrefsBackgroundKill, StoreReadsBackWholeWhenKilledDuringABackgroundWrite) {
  prefs_test::TempDir dir;
  std::mt19937 random(12345);
  int last = 0;
  for (int round = 0; round < 30; ++round) {
    int landed[2];
    ASSERT_EQ(::pipe(landed), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(landed[0]);
      RunFrames(dir.path(), landed[1]);
    }
    ::close(landed[1]);
    // Once one write has landed the child is writing back to back: kill it somewhere in the next ones.
    char byte = 0;
    ASSERT_EQ(::read(landed[0], &byte, 1), 1) << "round " << round << ": the child ended before its first write";
    ::close(landed[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(pid, SIGKILL);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": status " << status;

    prefs_test::LogCapture log;
    auto back = prefs_test::ReadBack(dir.path(), log.fn());
    ASSERT_TRUE(log.lines.empty()) << "round " << round << ":\n" << log.All();
    const int frame = back.GetInt("frame");
    ASSERT_GT(frame, last) << "round " << round << ": a write that landed is gone";
    ASSERT_EQ(back.GetString("value"), FrameValue(frame)) << "round " << round << ": keys of different frames";
    last = frame;
  }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

}  // namespace
