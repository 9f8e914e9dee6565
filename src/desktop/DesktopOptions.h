// Command line of the windowed game. It takes the headless runner's --data-dir and --seed and the same
// exit status 2 for bad arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct DesktopOptions {
  std::filesystem::path dataDir;  // empty: the user's data folder
  std::filesystem::path config;   // empty: $SIX_ABOARD_CONFIG, else the repository's file
  std::uint32_t seed = 1;
  std::filesystem::path screenshot;  // set: render offscreen, write this PNG after `frames` frames, exit
  std::int64_t frames = -1;          // -1: run until closed (120 with --screenshot)
  std::filesystem::path audioOut;    // set: also write what the mixer plays to this WAV file
  bool noSound = false;              // no sound device (the WAV file is still written)
  int width = 1280, height = 720;
  int scene = 0;
  int level = 0;  // 1..10: start in that level
  int train = 1;  // 1..4, with --level
  bool autoplay = false;
  std::vector<std::string> press;  // widgets pressed in turn once the scene is up (for screenshots)
  bool resetControls = false;
  bool verbose = false;  // also print the engine log on standard output
  bool help = false;
  bool version = false;
};

struct DesktopParse {
  std::optional<DesktopOptions> options;
  std::string error;  // names the argument
};

// How many levels and trains --level and --train may name: the game's tables say, which this layer cannot see.
struct ChoiceRange {
  int levels = 0, trains = 0;
};
DesktopParse ParseDesktopOptions(const std::vector<std::string>& args, ChoiceRange range);
const char* DesktopUsage();

}  // namespace desktop
