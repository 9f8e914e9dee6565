// SimMonkey: presses random visible widgets and random keys across every screen and level, to find what a
// careless player would: an assertion (the process ends), or a stuck screen, where nothing changes and
// nothing can be pressed for 30 s of game time. Its random numbers are its own (seeded), so the game's
// stay as they would be.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "SimSession.h"

class SimMonkey {
 public:
  SimMonkey(engine::World& world, SimSession& session, std::uint32_t seed) : world_(world), session_(session), random_(seed) {}

  // Runs `frames` frames from the splash scene; empty when nothing got stuck, otherwise what did.
  std::string Run(std::int64_t frames);
  std::int64_t framesRun() const { return framesRun_; }
  // Frames spent in each game state and the levels started, as "GAME 1200, MENU 300; levels started: 1×2".
  std::string Visited() const;

 private:
  void Act();

  engine::World& world_;
  SimSession& session_;
  std::mt19937 random_;
  std::map<std::string, int, std::less<>> presses_;
  std::map<std::string, std::int64_t, std::less<>> visited_;
  std::map<int, int> levels_;
  bool wasDriving_ = false;
  std::int64_t framesRun_ = 0;
};
