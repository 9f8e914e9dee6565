// The six-aboard program as a player or a script starts it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/DesktopOptions.h"
#include "desktop/TestDisplay.h"

namespace {

struct GameRun {
  int status = -1;
  std::string output;  // standard output and error
};

GameRun Game(const std::string& args) {
  GameRun r;
  // The display's libraries keep allocations to the end (see TestDisplay.cpp).
  const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + GAME_BINARY + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Temp(const std::string& name) {
  const auto p = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(p);
  return p.string();
}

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
    const auto parsed = desktop::ParseDesktopOptions(args);
    EXPECT_FALSE(parsed.options) << args[0];
    EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
  }
  const auto good = desktop::ParseDesktopOptions({"--screenshot", "a.png", "--size", "800x480", "--level", "3"});
  ASSERT_TRUE(good.options);
  EXPECT_EQ(good.options->frames, 120);
  EXPECT_EQ(good.options->width, 800);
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

}  // namespace
