/*
 * Turns the argument list into either a filled DesktopOptions or one message naming the argument
 * at fault. ParseDesktopOptions walks the list once from left to right and returns at the first
 * argument it cannot accept, so later mistakes go unreported. Upper limits for levels and trains
 * come in through ChoiceRange, while the remaining limits are written here. The frame count for
 * screenshots is settled after the loop, so the order of the two options does not matter.
 */
#include "desktop/DesktopOptions.h"

#include <set>

#include "platform/engine/ParseNumber.h"

namespace desktop {

namespace {

// Splits at the first 'x', so "800x600" gives w = 800 and h = 600. The width may already be stored
// when the height fails, so a caller must drop both on false.
bool ParseSize(const std::string& v, int& w, int& h) {
  const auto x = v.find('x');
  return x != std::string::npos && ParseNumber(v.substr(0, x), w) && ParseNumber(v.substr(x + 1), h) && w >= 160 &&
         h >= 120 && w <= 8192 && h <= 8192;
}
}  // namespace

const char* DesktopUsage() {
  return "usage: six-aboard [--data-dir DIR] [--config FILE] [--seed S] [--size WxH] [--scene INDEX]\n"
         "                  [--press WIDGET]...\n"
         "                  [--level N [--train K] [--autoplay]] [--audio-out FILE.wav] [--no-sound]\n"
         "                  [--screenshot FILE.png [--frames N]] [--reset-controls] [--verbose]\n"
         "       six-aboard --help | --version\n"
         "Keys: Esc back, W/S or Up/Down throttle, Space brake, J lever, H horn, P pause, 1/2/3 cameras,\n"
         "Enter confirm; rebind them in controls.txt in the data folder. The game's log is six-aboard.log\n"
         "there; --verbose also prints it.\n";
}

// A repeated option overwrites its earlier value, except --press, which adds to a list in the
// given order. --help does not end the walk, so a bad argument after it still yields an error.
DesktopParse ParseDesktopOptions(const std::vector<std::string>& args, ChoiceRange range) {
  // A name added here also needs a branch below, or its value is consumed without effect.
  static const std::set<std::string> valued = {"--data-dir", "--config", "--press", "--seed",  "--frames", "--screenshot", "--audio-out",
                                               "--size",     "--scene", "--level",  "--train"};
  DesktopOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--reset-controls")
      o.resetControls = true;
    else if (a == "--no-sound")
      o.noSound = true;
    else if (a == "--verbose")
      o.verbose = true;
    else if (!valued.count(a))
      return {std::nullopt, "unknown argument '" + a + "'"};
    else {
      // The next argument is taken as the value whatever it looks like: "--config --verbose" makes
      // "--verbose" the path.
      if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value"};
      const std::string& v = args[++i];
      if (a == "--press") {
        if (v.empty()) return {std::nullopt, "--press needs a widget name"};
        o.press.push_back(v);
      } else if (a == "--data-dir" || a == "--config" || a == "--screenshot" || a == "--audio-out") {
        if (v.empty()) return {std::nullopt, a + " needs a path, not an empty string"};
        (a == "--data-dir" ? o.dataDir : a == "--config" ? o.config : a == "--screenshot" ? o.screenshot : o.audioOut) = v;
      } else if (a == "--seed") {
        if (!ParseNumber(v, o.seed))
          return {std::nullopt, "--seed must be a whole number from 0 to 4294967295, not '" + v + "'"};
      } else if (a == "--frames") {
        if (!ParseNumber(v, o.frames) || o.frames < 0)
          return {std::nullopt, "--frames must be a whole number >= 0, not '" + v + "'"};
      } else if (a == "--size") {
        if (!ParseSize(v, o.width, o.height))
          return {std::nullopt, "--size must be WIDTHxHEIGHT from 160x120 to 8192x8192, not '" + v + "'"};
      } else if (a == "--scene") {
        if (!ParseNumber(v, o.scene) || o.scene < 0)
          return {std::nullopt, "--scene must be a build index >= 0, not '" + v + "'"};
      } else if (a == "--level") {
        if (auto bad = ParseInRange("--level", v, o.level, 1, range.levels, "a level"); !bad.empty())
          return {std::nullopt, bad};
      } else if (a == "--train") {
        if (auto bad = ParseInRange("--train", v, o.train, 1, range.trains, "a train"); !bad.empty())
          return {std::nullopt, bad};
      }
    }
  }
  // Negative values were refused above, so a negative count here means --frames was not given. An
  // explicit --frames 0 is kept.
  if (!o.screenshot.empty() && o.frames < 0) o.frames = 120;
  return {o, {}};
}

}  // namespace desktop
