// The headless runner from outside: its arguments, its output, and a damaged store on start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "SimOptions.h"
#include "platform/prefs/PrefsStore.h"
#include "prefs/PrefsTestSupport.h"

namespace {

using prefs_test::TempDir;

struct SimRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the real binary; arguments are quoted for the shell and must hold no single quote.
SimRun RunSim(const std::vector<std::string>& args, const TempDir& scratch) {
  std::string command = std::string("'") + SIM_BINARY + "'";
  for (const auto& a : args) command += " '" + a + "'";
  const auto errFile = scratch / "stderr.txt";
  command += " 2>'" + errFile.string() + "'";
  SimRun run{};
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = prefs_test::ReadFile(errFile);
  return run;
}

TEST(SimOptions, BadArgumentsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frames", "ten"}, "--frames"}, {{"--frames", "-1"}, "--frames"}, {{"--dt", "0"}, "--dt"},
      {{"--dt", "nan"}, "--dt"},         {{"--seed", "-3"}, "--seed"},     {{"--scene"}, "--scene needs a value"},
      {{"--data-dir", ""}, "--data-dir"}, {{"--bogus"}, "--bogus"},
      {{"--dt", "1e-50"}, "--dt"},  // above 0 as a double, 0 as the float the frame loop uses
  };
  for (const Case& c : cases) {
    const SimParse parsed = ParseSimOptions(c.args);
    EXPECT_FALSE(parsed.options) << c.mentions;
    EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
  }
  const SimParse good = ParseSimOptions({"--seed", "7", "--frames", "30", "--dt", "0.02", "--scene", "1"});
  ASSERT_TRUE(good.options) << good.error;
  EXPECT_EQ(good.options->seed, 7u);
  EXPECT_EQ(good.options->frames, 30);
  EXPECT_FLOAT_EQ(good.options->dt, 0.02f);
  EXPECT_EQ(good.options->scene, 1);
}

TEST(SimRunner, ExitsWithTwoOnBadArgumentsAndAPastTheEndScene) {
  TempDir dir;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--frames", "x"}, {"--scene", "9"}}) {
    const SimRun run = RunSim(args, dir);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find(args[0]), std::string::npos) << run.err;
  }
}

TEST(SimRunner, ABadConfigurationStopsTheRunBeforeTheStoreIsOpened) {
  TempDir dir;
  const auto config = dir / "six.json";
  for (const char* text : {"{ not json", R"({"productName": 5})"}) {
    prefs_test::WriteFile(config, text);
    const SimRun run = RunSim({"--data-dir", (dir / "data").string(), "--config", config.string()}, dir);
    EXPECT_EQ(run.status, 2) << text;
    EXPECT_NE(run.err.find("six.json"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.txt"));
  }
}

TEST(SimRunner, RunsTheMenuAndSavesItsSwitches) {
  TempDir dir;
  const SimRun run = RunSim({"--data-dir", dir.path().string(), "--scene", "1", "--frames", "30"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("frames 30, scene 1"), std::string::npos) << run.out;
  prefs::PrefsStore store(dir.path(), {});
  EXPECT_EQ(store.GetInt("sound"), 1);
  EXPECT_EQ(store.GetInt("music"), 1);
}

// Not damage: the runner does not start, names the file and what failed, and touches nothing.
TEST(SimRunner, StoreThatCannotBeUsedStopsTheRunWithItsOwnStatus) {
  {
    TempDir dir;
    std::filesystem::create_directories(dir / "prefs.txt" / "x");
    const SimRun run = RunSim({"--data-dir", dir.path().string(), "--scene", "1", "--frames", "5"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("six-aboard-sim: not starting: " + (dir / "prefs.txt").string() + " is not a regular file"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.txt" / "x"));
  }
  {
    TempDir dir;
    prefs::PrefsStore game(dir.path(), {});
    const SimRun run = RunSim({"--data-dir", dir.path().string(), "--scene", "1", "--frames", "5"}, dir);
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("is in use by process " + std::to_string(::getpid())), std::string::npos) << run.err;
  }
  const SimRun help = RunSim({"--help"}, TempDir());
  EXPECT_NE(help.out.find("4 another process has the saved progress open"), std::string::npos) << help.out;
}

TEST(SimRunner, ProgressThatCouldNotBeSavedIsExitOne) {
  TempDir dir;
  prefs_test::WriteFile(dir / "file", "x");
  const auto under = dir / "file" / "data";  // a folder that cannot be made: the menu's switches stay unsaved
  const SimRun run = RunSim({"--data-dir", under.string(), "--scene", "1", "--frames", "5"}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("frames 5, scene 1"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("six-aboard-sim: the last progress was not saved; " + (under / "prefs.txt").string()),
            std::string::npos)
      << run.err;
}

TEST(SimRunner, DamagedStoreIsReportedAndSetAsideWithoutACrash) {
  TempDir dir;
  prefs_test::WriteFile(dir / "prefs.txt", std::string(300, '\0'));
  const SimRun run = RunSim({"--data-dir", dir.path().string(), "--scene", "1", "--frames", "5"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find((dir / "prefs.txt").string()), std::string::npos) << run.err;
  bool setAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    setAside = setAside || entry.path().filename().string().find("corrupt") != std::string::npos;
  EXPECT_TRUE(setAside);
}

}  // namespace

namespace {

// Level runs, from outside: the autopilot completes level 1, a recording replays to the same transcript,
// and a level still locked in the store is refused as its lock image would refuse the press.
TEST(SimRunner, ALevelRunUnderTheAutopilotCompletesAndItsRecordingReplaysExactly) {
  TempDir dir;
  const auto t1 = dir / "t1.txt", t2 = dir / "t2.txt", t3 = dir / "t3.txt", rec = dir / "run.txt";
  const SimRun run = RunSim({"--data-dir", (dir / "a").string(), "--level", "1", "--autoplay", "--transcript",
                             t1.string(), "--record", rec.string()},
                            dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = prefs_test::ReadFile(t1);
  EXPECT_NE(first.find("state LEVELCOMPLETE"), std::string::npos);
  EXPECT_NE(first.find("totalscore 1500"), std::string::npos);
  prefs::PrefsStore store(dir / "a", {});
  EXPECT_EQ(store.GetInt("levellocked2", 0), 2) << "the next level is open on disk";

  const SimRun again = RunSim({"--data-dir", (dir / "b").string(), "--level", "1", "--autoplay", "--transcript",
                               t2.string()},
                              dir);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(prefs_test::ReadFile(t2), first) << "same seed, same inputs, same transcript";
  const SimRun replay = RunSim({"--data-dir", (dir / "c").string(), "--level", "1", "--script", rec.string(),
                                "--transcript", t3.string()},
                               dir);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(prefs_test::ReadFile(t3), first) << "the recording replays to the same transcript";

  const SimRun locked = RunSim({"--data-dir", (dir / "d").string(), "--level", "2", "--autoplay"}, dir);
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.err.find("level 2 is locked"), std::string::npos) << locked.err;
}

}  // namespace

namespace {

// A careless player over every screen: random presses and keys for a few minutes of game time, several
// seeds; none may end in an assertion or a screen where nothing can be pressed.
TEST(SimRunner, AMonkeyOverEveryScreenGetsNothingStuck) {
  TempDir dir;
  int drove = 0;
  for (const char* seed : {"1", "2", "3", "4"}) {
    const SimRun run = RunSim({"--data-dir", (dir / seed).string(), "--monkey", "--frames", "15000", "--seed", seed}, dir);
    EXPECT_EQ(run.status, 0) << "seed " << seed << ": " << run.err;
    drove += run.out.find("levels started: ") != std::string::npos;
  }
  // Presses that reach only what is on top get a careless player into a level, not round the menu forever.
  EXPECT_GE(drove, 2);
}

}  // namespace
