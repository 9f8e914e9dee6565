// Kills the real `six-aboard-sim prefs set-string` at varying moments of its write and checks
// that the store always reads back whole: the value before or the value being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

#ifndef SIM_BINARY
#error "SIM_BINARY must name the six-aboard-sim executable"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ~100 KB that differs per round and needs escaping (no NUL: it travels through argv).
std::string BigValue(int round) {
  // The round number at the front tells the values apart in a failure message, which shows only
  // the first 20 bytes.
  std::string v = "round " + std::to_string(round) + ":";
  const std::string chunk = std::string("line\n\"quoted\" back\\slash = \xff\xfe ") + std::to_string(round);
  while (v.size() < 100 * 1024) v += chunk;
  // The loop stops at or just past 102400 bytes, which keeps the value below Linux's limit of 128
  // KB for a single argument.
  return v;
}

// Starts the command; returns its pid.
pid_t Start(const fs::path& dir, const std::string& value) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(SIM_BINARY, SIM_BINARY, "prefs", "--data-dir", dir.c_str(), "set-string", "big", value.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// A signal to the test can interrupt waitpid, so the wait is repeated until it has the child's
// status.
int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(PrefsKill, StoreReadsBackWholeWhenTheWriterIsKilledAnywhere) {
  ASSERT_TRUE(fs::exists(SIM_BINARY)) << SIM_BINARY;
  prefs_test::TempDir dir;

  // One undisturbed run, to spread the kill delays over a whole run.
  const auto t0 = Clock::now();
  // This run also stores the first value, so the first killed round has something to fall back on.
  const int first = Wait(Start(dir.path(), BigValue(0)));
  const double runSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0) << "status " << first;
  std::string committed = BigValue(0);

  constexpr int kRounds = 40;
  int killed = 0, completed = 0, killedAfterCommit = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const std::string value = BigValue(round);
    // Spreads the kills evenly from 0 to 1.2 times a whole run. With a run of 20 ms, round 1 waits
    // 0 ms, each round adds about 0.6 ms and round 40 waits 24 ms, late enough for some writers to
    // finish.
    const double delay = runSeconds * 1.2 * (round - 1) / (kRounds - 1);
    const pid_t pid = Start(dir.path(), value);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(pid, SIGKILL);
    // The child is collected only after the kill. Until then its pid stays taken, so the signal
    // cannot hit another process if the child has already ended.
    const int status = Wait(pid);
    if (WIFSIGNALED(status)) {
      ++killed;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << " status " << status;
      ++completed;
    }

    prefs_test::LogCapture log;
    prefs::PrefsStore store(dir.path(), log.fn());
    // Anything logged on opening counts as a failure: a kill may leave the old value, but not a
    // store that needs a complaint.
    ASSERT_TRUE(log.lines.empty()) << "round " << round << ":\n" << log.All();
    const std::string& got = store.GetString("big");
    ASSERT_TRUE(got == committed || got == value)
        << "round " << round << ": read back " << got.size() << " bytes starting '" << got.substr(0, 20) << "'";
    if (WIFEXITED(status)) {
      ASSERT_EQ(got, value) << "round " << round << ": a finished write must be kept";
    }
    if (WIFSIGNALED(status) && got == value) ++killedAfterCommit;
    // A killed writer may already have put its value in place, so the next round is measured
    // against what was read and not against what was last known to finish.
    committed = got;
  }
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
  RecordProperty("killed", killed);
  RecordProperty("completed", completed);
  // Without a single writer killed the rounds would have shown nothing. No finished run is
  // demanded, since that depends on the machine's speed.
  EXPECT_GT(killed, 0);
  std::cout << "one undisturbed run took " << runSeconds * 1000 << " ms; killed " << killed << " ("
            << killedAfterCommit << " after the new value landed), completed " << completed << "\n";
}

}  // namespace
