// Two real `prefs set` processes at once, round after round, each on its own key: with one writer
// at a time and temporary files of their own, both completed writes are in the store every round.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

#ifndef SIM_BINARY
#error "SIM_BINARY must name the six-aboard-sim executable"
#endif

namespace {

pid_t StartSet(const std::filesystem::path& dir, const char* key, int value) {
  const std::string text = std::to_string(value);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(SIM_BINARY, SIM_BINARY, "prefs", "--data-dir", dir.c_str(), "set", key, text.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrefsTwoWriters, NoCompletedWriteIsLost) {
  prefs_test::TempDir dir;
  int lost = 0;
  for (int round = 1; round <= 300; ++round) {
    const pid_t a = StartSet(dir.path(), "totalscore", round);
    const pid_t b = StartSet(dir.path(), "totalgems", round);
    const int statusA = ExitStatus(a);
    const int statusB = ExitStatus(b);
    ASSERT_TRUE(statusA == 0 || statusA == 4) << "round " << round << ": " << statusA;
    ASSERT_TRUE(statusB == 0 || statusB == 4) << "round " << round << ": " << statusB;
    auto back = prefs_test::ReadBack(dir.path());
    if (statusA == 0 && back.GetInt("totalscore") != round) ++lost;
    if (statusB == 0 && back.GetInt("totalgems") != round) ++lost;
    ASSERT_EQ(lost, 0) << "round " << round;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "prefs.txt" || name == "prefs.txt.bak" || name == "prefs.txt.lock") << name;
  }
}

}  // namespace
