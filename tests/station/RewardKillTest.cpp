// Kills a process at varying moments after a level's completion has run and checks that the store reads
// back either the old balances and lock or all three new values: the reward's two keys and the next
// level's unlock are written in one frame, and the store writes a frame's changes together.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <tuple>

#include "platform/engine/World.h"
#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"
#include "progress/GameManager.h"
#include "progress/SharedState.h"
#include "screens/GUIManager.h"
#include "station/passengers.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Values = std::tuple<std::optional<int>, std::optional<int>, std::optional<int>>;  // score, gems, lock

const Values kOld{std::nullopt, 120, std::nullopt};
const Values kNew{1500, 170, 2};

std::optional<int> Read(const prefs::PrefsStore& store, prefs::Key key) {
  return store.HasKey(key) ? std::optional<int>(store.GetInt(key)) : std::nullopt;
}

// The progress before level 1 is completed, with a large unrelated value so that each write takes a while.
void WriteOldProgress(const fs::path& dir) {
  prefs::PrefsStore store(dir, {});
  store.SetInt("totalgems", 120);
  std::string filler;
  while (filler.size() < 200 * 1024) filler += "the other saved progress, line by line\n";
  store.SetString("filler", filler);
  store.Flush();
}

// In the child: the gameplay scene of level 1, whose sixth passenger has arrived; the completion runs in
// the next frame, then the game runs on and quits. A byte on `ready` marks the start of that frame, so
// the kills can be spread over the part of the run that writes.
[[noreturn]] void CompleteLevelOne(const fs::path& dir, int ready) {
  ResetSharedState();
  {
    prefs::PrefsStore store(dir, {});
    engine::WorldSettings settings;
    settings.prefs = &store;
    engine::World world(settings);
    passengers* station = nullptr;
    auto none = [](engine::World&) {};
    world.SetBuildList(
        {{"Splash", none}, {"Menu", none}, {"Level1", [&](engine::World& w) {
                                              auto& controllers = w.CreateObject("Controllers");
                                              controllers.AddComponent<GameManager>();
                                              controllers.AddComponent<GUIManager>().ChooseLevel(*FindLevel(1));
                                              station = &w.CreateObject("Passenger").AddComponent<passengers>();
                                            }}});
    world.LoadSceneNow(2);
    world.Frame(1.0f / 60);
    station->Invoke("levelComplete", 0.0f);
    const char mark = 'r';
    if (::write(ready, &mark, 1) != 1) ::_exit(3);
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60);
    world.Shutdown();
  }
  ::_exit(0);
}

// Starts the child and returns once it is about to complete the level.
pid_t Start(const fs::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    CompleteLevelOne(dir, fds[1]);
  }
  ::close(fds[1]);
  char mark = 0;
  while (::read(fds[0], &mark, 1) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(RewardKill, AKilledGameLeavesTheOldProgressOrTheWholeReward) {
  prefs_test::TempDir dir;
  WriteOldProgress(dir.path());
  const pid_t undisturbed = Start(dir.path());
  const auto t0 = Clock::now();
  const int first = Wait(undisturbed);
  const double runSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ASSERT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0) << "status " << first;

  constexpr int kRounds = 40;
  int killed = 0, killedAfterWrite = 0, completed = 0;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    WriteOldProgress(dir.path());
    const double delay = runSeconds * 1.2 * round / (kRounds - 1);
    const pid_t pid = Start(dir.path());
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(pid, SIGKILL);
    const int status = Wait(pid);

    for (const auto& entry : fs::directory_iterator(dir.path()))
      ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    prefs_test::LogCapture log;
    prefs::PrefsStore store(dir.path(), log.fn());
    ASSERT_TRUE(log.lines.empty()) << "round " << round << ":\n" << log.All();
    const Values got{Read(store, "totalscore"), Read(store, "totalgems"), Read(store, "levellocked2")};
    ASSERT_TRUE(got == kOld || got == kNew)
        << "round " << round << ": totalscore " << std::get<0>(got).value_or(-1) << ", totalgems "
        << std::get<1>(got).value_or(-1) << ", levellocked2 " << std::get<2>(got).value_or(-1);
    if (WIFSIGNALED(status)) {
      ++killed;
      killedAfterWrite += got == kNew;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << " status " << status;
      ASSERT_EQ(got, kNew) << "round " << round << ": a finished game keeps its reward";
      ++completed;
    }
  }
  EXPECT_GT(killed, 0);
  std::cout << "an undisturbed completion and quit took " << runSeconds * 1000 << " ms; killed " << killed << " ("
            << killedAfterWrite << " after the reward landed), completed " << completed << "\n";
}

}  // namespace
