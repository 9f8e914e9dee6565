/*
 * Turns the command line into options or one error message. The loop handles each argument alone,
 * flags first and then the options that take a value; the rules between options come after it, so
 * the order on the command line does not matter to them. The first problem found ends the parse,
 * and when an option with a value is repeated the last one wins.
 */
#include "SimOptions.h"

#include <cmath>

#include "platform/engine/ParseNumber.h"
#include "progress/LevelTable.h"

const char* SimUsage() {
  return "usage: six-aboard-sim [--data-dir DIR] [--config FILE] [--seed S] [--frames N] [--dt SECONDS]\n"
         "                      [--scene INDEX]\n"
         "       six-aboard-sim --level N [--train K] [--autoplay | --script FILE] [--record FILE]\n"
         "                      [--transcript FILE] [--data-dir DIR] [--config FILE] [--seed S] [--frames N]\n"
         "  a level run goes from the splash through the menu, the garage and the levels panel by pressing\n"
         "  widgets, then drives level N with train K (a row each of the level and train tables); it exits 0\n"
         "  when the level is complete\n"
         "       six-aboard-sim --monkey [--frames N] [--seed S] [--data-dir DIR]\n"
         "  presses random widgets and keys on every screen; exits 1 when a screen gets stuck\n"
         "       six-aboard-sim prefs [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT\n"
         "       six-aboard-sim --help | --version\n"
         "exit status: 0 done; 1 progress could not be saved at the end (the store holds what it held\n"
         "  before); 2 bad arguments or a bad configuration file; 3 the saved progress cannot be read or was written by a newer build\n"
         "  (the files are left untouched); 4 another process has the saved progress open\n";
}

SimParse ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Only noted, not acted on: parsing goes on, so `--help --bogus` still gives the error for
      // the unknown argument.
      o.help = true;
      continue;
    }
    if (a == "--version") {
      o.version = true;
      continue;
    }
    if (a == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    if (a == "--monkey") {
      o.monkey = true;
      continue;
    }
    const bool takesValue = a == "--data-dir" || a == "--config" || a == "--level" || a == "--train" ||
                            a == "--script" || a == "--record" || a == "--transcript" || a == "--seed" || a == "--frames" || a == "--dt" || a == "--scene";
    // Tested before looking for a value, so a misspelt last argument is called unknown instead of
    // being told that it needs a value.
    if (!takesValue) return {std::nullopt, "unknown argument '" + a + "'"};
    if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value"};
    // The next word is the value whatever it looks like: `--data-dir --monkey` names a folder
    // "--monkey" and does not set the flag.
    const std::string& v = args[++i];
    if (a == "--data-dir") {
      if (v.empty()) return {std::nullopt, "--data-dir needs a folder, not an empty string"};
      o.dataDir = v;
    } else if (a == "--config") {
      if (v.empty()) return {std::nullopt, "--config needs a file, not an empty string"};
      o.config = v;
    } else if (a == "--level") {
      // ParseInRange gives an empty string on success, otherwise the message. The range starts at
      // 1, which leaves 0 free to mean that no level was given in the checks after the loop.
      if (auto bad = ParseInRange("--level", v, o.level, 1, LevelCount(), "a level"); !bad.empty())
        return {std::nullopt, bad};
    } else if (a == "--train") {
      if (auto bad = ParseInRange("--train", v, o.train, 1, TrainCount(), "a train"); !bad.empty())
        return {std::nullopt, bad};
    } else if (a == "--script" || a == "--record" || a == "--transcript") {
      // An empty name must be refused here because the checks after the loop take an empty string
      // to mean that the option was not given.
      if (v.empty()) return {std::nullopt, a + " needs a file, not an empty string"};
      (a == "--script" ? o.script : a == "--record" ? o.record : o.transcript) = v;
    } else if (a == "--seed") {
      if (!ParseNumber(v, o.seed)) return {std::nullopt, "--seed must be a whole number from 0 to 4294967295, not '" + v + "'"};
    } else if (a == "--frames") {
      if (!ParseNumber(v, o.frames) || o.frames < 0)
        return {std::nullopt, "--frames must be a whole number >= 0, not '" + v + "'"};
      o.framesGiven = true;
    } else if (a == "--dt") {
      // Checked as the float the frame loop uses: 1e-50 is above 0 as a double but 0 as a float.
      float d = 0;
      // NaN compares false with both bounds and would pass them, so isfinite has to catch it.
      if (!ParseNumber(v, d) || !std::isfinite(d) || d <= 0 || d > 1)
        return {std::nullopt, "--dt must be a number of seconds above 0 and at most 1, not '" + v + "'"};
      o.dt = d;
    } else if (a == "--scene") {
      if (!ParseNumber(v, o.scene) || o.scene < 0)
        return {std::nullopt, "--scene must be a build index >= 0, not '" + v + "'"};
    }
  }
  // These options act only on a level run, so any one of them without `--level` is an error and
  // not silently ignored.
  const bool levelOnly = o.autoplay || !o.script.empty() || !o.record.empty() || !o.transcript.empty();
  if (levelOnly && o.level == 0) return {std::nullopt, "--autoplay, --script, --record and --transcript need --level"};
  if (o.autoplay && !o.script.empty()) return {std::nullopt, "--autoplay and --script both drive: choose one"};
  // `--monkey --script FILE` never gets through: without a level the check above for level-only
  // options refuses it, and with one this check does.
  if (o.monkey && o.level > 0) return {std::nullopt, "--monkey plays every screen: it takes no --level"};
  // A level run gets 36000 frames by default, which is 600 s of game time at a step of 1/60 s. The
  // test is on `framesGiven` and not on the number, so an explicit `--frames 0` is kept.
  if (o.level > 0 && !o.framesGiven) o.frames = 10 * 60 * 60;
  return {o, {}};
}
