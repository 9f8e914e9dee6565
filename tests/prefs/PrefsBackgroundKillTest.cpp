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

// The child: a game loop in which every frame changes two keys and every frame end is due.
[[noreturn]] void RunFrames(const fs::path& dir) {
  double now = 0;
  prefs::PrefsOptions options;
  options.clock = [&now] { return now += 2.0; };
  auto store = prefs::PrefsStore::Open(dir, std::move(options));
  if (!store.usable()) ::_exit(3);
  for (int frame = store.GetInt("frame") + 1;; ++frame) {
    store.SetInt("frame", frame);
    store.SetString("value", FrameValue(frame));
    store.OnFrameEnd(0);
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
  int advanced = 0;
  for (int round = 0; round < 30; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunFrames(dir.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    ::kill(pid, SIGKILL);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": status " << status;

    prefs_test::LogCapture log;
    auto back = prefs_test::ReadBack(dir.path(), log.fn());
    ASSERT_TRUE(log.lines.empty()) << "round " << round << ":\n" << log.All();
    const int frame = back.GetInt("frame");
    ASSERT_GE(frame, last) << "round " << round << ": went back";
    if (frame > 0) ASSERT_EQ(back.GetString("value"), FrameValue(frame)) << "round " << round;
    advanced += frame > last;
    last = frame;
  }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
  EXPECT_GE(advanced, 3) << "too few rounds got a write done before the kill";
}

}  // namespace
