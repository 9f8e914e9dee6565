// Command line of the headless runner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SimOptions {
  std::filesystem::path dataDir;  // empty: the user's data folder
  std::filesystem::path config;   // empty: $SIX_ABOARD_CONFIG, else the repository's file
  std::uint32_t seed = 1;
  std::int64_t frames = 600;  // a level run: frames of the level, 10 minutes at 60 Hz unless given
  bool framesGiven = false;
  float dt = 1.0f / 60.0f;  // real seconds per frame
  int scene = 0;            // build index to start in
  // A level run: from the splash to level `level` with train `train`, by widgets, then a driver.
  int level = 0;  // a level row; 0 = no level run
  int train = 1;  // a train row
  bool autoplay = false;
  bool monkey = false;  // random presses and keys over every screen for `frames` frames
  std::filesystem::path script, record, transcript;
  bool help = false;
  bool version = false;
};

struct SimParse {
  std::optional<SimOptions> options;  // set when the arguments were good
  std::string error;                  // what was wrong, naming the argument
};

// Parses the words after the program name (not the prefs command).
SimParse ParseSimOptions(const std::vector<std::string>& args);
const char* SimUsage();
