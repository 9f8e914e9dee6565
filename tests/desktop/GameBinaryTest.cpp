// The six-aboard program as a player or a script starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/DesktopOptions.h"
#include "progress/LevelTable.h"
#include "desktop/LogFile.h"
#include "desktop/TestDisplay.h"
#include "platform/prefs/PrefsStore.h"

namespace {

struct GameRun {
  int status = -1;
  std::string output;  // standard output and error
};

GameRun Game(const std::string& args, const std::string& env = "") {
  GameRun r;
  // The display's libraries keep allocations to the end (see TestDisplay.cpp).
  const std::string cmd = env + " ASAN_OPTIONS=detect_leaks=0 '" + GAME_BINARY + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// sox's RMS amplitude of `seconds` of a WAV file from `from` (the whole file by default), and its length;
// -1 when sox cannot tell.
struct Heard {
  double rms = -1, length = -1;
};
Heard Listen(const std::string& wav, double from = 0, double seconds = 0) {
  std::string cmd = "sox '" + wav + "' -n";
  if (seconds > 0) cmd += " trim " + std::to_string(from) + " " + std::to_string(seconds);
  FILE* p = popen((cmd + " stat 2>&1").c_str(), "r");
  if (!p) return {};
  Heard h;
  char line[256];
  while (fgets(line, sizeof line, p)) {
    std::sscanf(line, "RMS amplitude: %lf", &h.rms);
    std::sscanf(line, "Length (seconds): %lf", &h.length);
  }
  pclose(p);
  return h;
}

std::string Temp(const std::string& name) {
  const auto p = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(p);
  return p.string();
}

desktop::ChoiceRange GameRange() { return {LevelCount(), TrainCount()}; }

TEST(DesktopOptionsTest, BadArgumentsAreNamed) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--level"}, "--level needs a value"},
      {{"--level", "11"}, "--level must be a level from 1 to 10, not '11'"},
      {{"--train", "0"}, "--train must be a train from 1 to 4, not '0'"},
      {{"--size", "12x9"}, "--size must be WIDTHxHEIGHT"},
      {{"--frames", "-3"}, "--frames must be a whole number >= 0"},
      {{"--seed", "x"}, "--seed must be a whole number"},
      {{"--screenshot", ""}, "--screenshot needs a path"},
  };
  for (const auto& [args, message] : cases) {
    const auto parsed = desktop::ParseDesktopOptions(args, GameRange());
    EXPECT_FALSE(parsed.options) << args[0];
    EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
  }
  const auto good = desktop::ParseDesktopOptions({"--screenshot", "a.png", "--size", "800x480", "--level", "3"}, GameRange());
  ASSERT_TRUE(good.options);
  EXPECT_EQ(good.options->frames, 120);
  EXPECT_EQ(good.options->width, 800);
  // The range is the tables': an eleventh level and a fifth train are named once their rows exist.
  EXPECT_TRUE(desktop::ParseDesktopOptions({"--level", "11", "--train", "5"}, {11, 5}).options);
}

TEST(GameBinaryTest, HelpVersionAndBadArgumentsExitLikeTheRunner) {
  EXPECT_EQ(Game("--help").status, 0);
  EXPECT_NE(Game("--version").output.find("six-aboard "), std::string::npos);
  const GameRun bad = Game("--frames soon");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--frames must be a whole number"), std::string::npos);
  EXPECT_NE(bad.output.find("usage: six-aboard"), std::string::npos);
  EXPECT_EQ(Game("--scene 99 --frames 0").status, 2);
}

TEST(GameBinaryTest, ScreenshotAndSoundFileAreWrittenOffscreen) {
  SA_NEED_DISPLAY();
  const std::string dir = Temp("game-run");
  const GameRun r = Game("--data-dir '" + dir + "' --scene 1 --frames 30 --screenshot '" + dir +
                         "/menu.png' --audio-out '" + dir + "/menu.wav'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream png(dir + "/menu.png", std::ios::binary);
  char sig[8] = {};
  png.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  // 30 frames of 1/60 s: half a second of mono 16-bit sound after the 44-byte header.
  EXPECT_EQ(std::filesystem::file_size(dir + "/menu.wav"), 44u + 2u * 22050u);
  EXPECT_TRUE(std::filesystem::exists(dir + "/controls.txt"));
}

TEST(GameBinaryTest, ALevelRunsTenSecondsUnderTheAutopilotOffscreen) {
  SA_NEED_DISPLAY();
  const std::string dir = Temp("game-level");
  const GameRun r =
      Game("--data-dir '" + dir + "' --level 1 --train 1 --autoplay --frames 600 --screenshot '" + dir + "/level.png'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("after 600 frames"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir + "/level.png"));
}

TEST(GameBinaryTest, ABadControlsFileIsNamedAndTheGameStillRuns) {
  SA_NEED_DISPLAY();
  const std::string dir = Temp("game-controls");
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/controls.txt") << "brake = spacebar\n";
  const GameRun r = Game("--data-dir '" + dir + "' --frames 2 --screenshot '" + dir + "/a.png'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("controls.txt:1: unknown key \"spacebar\" for brake"), std::string::npos) << r.output;
  const GameRun reset = Game("--data-dir '" + dir + "' --reset-controls --frames 1 --screenshot '" + dir + "/a.png'");
  EXPECT_EQ(reset.output.find("spacebar"), std::string::npos) << reset.output;
}

// What a player hears: the menu tune in the menu, the engine hum once the train moves (the departure hold
// keeps it at a murmur for 8 s), and nothing at all with both switches off, a choice that outlives the run.
TEST(GameBinaryTest, TheMenuPlaysItsTuneALevelItsHumAndTheSwitchesSilenceBothAcrossLaunches) {
  SA_NEED_DISPLAY();
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  const std::string dir = Temp("game-sound");
  const auto run = [&](const std::string& args, const std::string& wav) {
    const GameRun r = Game("--data-dir '" + dir + "' " + args + " --audio-out '" + dir + "/" + wav +
                           "' --screenshot '" + dir + "/a.png'");
    EXPECT_EQ(r.status, 0) << r.output;
    return dir + "/" + wav;
  };
  // The recording runs from the splash through the menu; the level is its last 25 s.
  const std::string level = run("--level 1 --autoplay --frames 1500", "level.wav");
  const double start = Listen(level).length - 25.0;
  ASSERT_GT(start, 0.0);
  EXPECT_GT(Listen(level, start - 2.0, 1.5).rms, 0.03) << "the menu before the level";
  const double standing = Listen(level, start + 1.0, 6.0).rms, moving = Listen(level, start + 16.0, 8.0).rms;
  EXPECT_GT(moving, 0.05);
  EXPECT_GT(moving, 3 * standing) << standing << " -> " << moving;

  {
    prefs::PrefsStore store(dir, {});
    store.SetInt("sound", 0);  // the switches' "off" faces store 0
    store.SetInt("music", 0);
    ASSERT_TRUE(store.Close());
  }
  EXPECT_EQ(Listen(run("--level 1 --autoplay --frames 900", "muted.wav")).rms, 0.0) << "menu and level";
  prefs::PrefsStore store(dir, {});
  EXPECT_EQ(store.GetInt("sound"), 0);
  EXPECT_EQ(store.GetInt("music"), 0);
}

// The terminal gets the command's own results and errors; the engine log goes to the data folder, and the
// last run's log is kept beside this one's.
TEST(GameBinaryTest, TheEngineLogGoesToTheDataFolderAndToTheTerminalOnlyWhenVerbose) {
  SA_NEED_DISPLAY();
  const std::string dir = Temp("game-log");
  const std::string args = "--data-dir '" + dir + "' --scene 1 --frames 60 --screenshot '" + dir + "/a.png'";
  const GameRun quiet = Game(args);
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output, "screenshot " + dir + "/a.png after 60 frames\n");
  const auto read = [](const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string firstLog = read(dir + "/" + desktop::kLogFileName);
  EXPECT_NE(firstLog.find("show me when canvas instentiate"), std::string::npos) << firstLog;

  const GameRun verbose = Game(args + " --verbose");
  EXPECT_NE(verbose.output.find("show me when canvas instentiate"), std::string::npos) << verbose.output;
  EXPECT_EQ(read(dir + "/" + desktop::kPreviousLogFileName), firstLog);

  const GameRun reset = Game(args + " --reset-controls");
  EXPECT_NE(reset.output.find("wrote the default controls to " + dir + "/controls.txt"), std::string::npos)
      << reset.output;
  EXPECT_NE(reset.output.find("brake = space pad_west"), std::string::npos) << reset.output;
}

TEST(LogFileTest, ARunsLogStopsAtItsBoundWithALineSayingSo) {
  const std::string dir = Temp("log-bound");
  std::filesystem::create_directories(dir);
  {
    desktop::LogFile log(dir, 20);
    ASSERT_TRUE(log.ok()) << log.problem();
    log.Write("0123456789");  // 11 bytes with its newline
    log.Write("012345678");   // 10: 21 > 20
    log.Write("0");
  }
  std::ifstream in(dir + "/" + desktop::kLogFileName);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text, "0123456789\n(the log is full: later lines of this run are left out)\n");
  const desktop::LogFile unwritable(dir + "/no-such-folder");
  EXPECT_FALSE(unwritable.ok());
  EXPECT_NE(unwritable.problem().find("no-such-folder/six-aboard.log"), std::string::npos) << unwritable.problem();
}

// A sound card that is not there: the sound library's complaints stay off the terminal, which gets one
// line. The window is a real one (no --screenshot), so the game asks for a sound device.
TEST(GameBinaryTest, WithNoSoundDeviceTheTerminalGetsOneLine) {
  SA_NEED_DISPLAY();
  const std::string dir = Temp("game-no-sound");
  const GameRun r = Game("--data-dir '" + dir + "' --scene 1 --frames 20", "SDL_AUDIODRIVER=alsa AUDIODEV=hw:97");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind("six-aboard: no sound device, so sound is off", 0), 0u) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
