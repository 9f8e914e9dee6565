// six-aboard-sim: the game without a window, stepped at a fixed frame time as fast as the machine allows.
// The engine log goes to standard output; problems with arguments or saved data go to standard error.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameStart.h"
#include "LevelRun.h"
#include "PrefsCommand.h"
#include "SimMonkey.h"
#include "SimOptions.h"
#include "SimSession.h"
#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"

namespace {
// Drives the level with the script or the autopilot; 0 once the level is complete, 1 otherwise.
int RunLevel(SimSession& session, const SimOptions& o, std::vector<ScriptStep> script,
             const content::LevelData* autopilotLevel, std::int64_t& frames) {
  // The script is moved in, while autopilotLevel is only pointed to and must stay alive until this
  // function returns. It is null when the autopilot is off.
  LevelRun run(session, std::move(script), autopilotLevel, o.frames);
  // When the level cannot be reached, frames is left as the caller set it.
  if (const std::string why = run.Start(o.level, o.train); !why.empty()) {
    std::cerr << "six-aboard-sim: " << why << "\n";
    return 1;
  }
  // The body is empty because Step does the work of a frame and its result says whether to go on.
  while (run.Step()) {
  }
  frames = run.frames();
  return run.status();
}

// An empty path means the file was not asked for and counts as success. The heading of the
// recording starts with #, so ParseScript skips it, and it tells which level and train to replay
// with.
bool WriteRunFiles(const SimSession& session, const SimOptions& o) {
  auto write = [](const std::filesystem::path& file, const std::string& text) {
    if (file.empty()) return true;
    std::ofstream out(file);
    out << text;
    // A failed open leaves the stream failed, so this one test also covers a file that could not
    // be created.
    if (out) return true;
    std::cerr << "six-aboard-sim: cannot write " << file.string() << "\n";
    return false;
  };
  std::string recorded = "# six-aboard-sim --level " + std::to_string(o.level) + " --train " + std::to_string(o.train) + "\n";
  for (const ScriptStep& step : session.recorded()) recorded += FormatStep(step) + "\n";
  // A single & on purpose: && would skip the second file when the first could not be written.
  return write(o.transcript, session.Transcript()) & write(o.record, recorded);
}
}  // namespace

// The whole run; main() only calls it, so the program benchmark can run it in-process.
int SixAboardSim(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Taken out before the option parser, which does not know this command; it gets the words after
  // "prefs".
  if (!args.empty() && args[0] == "prefs") return RunPrefsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);

  const SimParse parsed = ParseSimOptions(args);
  if (!parsed.options) {
    std::cerr << "six-aboard-sim: " << parsed.error << "\n" << SimUsage();
    return 2;
  }
  const SimOptions& o = *parsed.options;
  if (o.help) {
    std::cout << SimUsage();
    return 0;
  }
  if (o.version) {
    std::cout << "six-aboard-sim " << SIX_ABOARD_VERSION << "\n";
    return 0;
  }

  const auto scenes = content::BuildList();
  // The scene is an index from 0, so with five scenes 4 is the last one accepted.
  if (o.scene >= static_cast<int>(scenes.size())) {
    std::cerr << "six-aboard-sim: --scene " << o.scene << " is past the build list (0 to " << scenes.size() - 1
              << ")\n";
    return 2;
  }

  // The configuration first: a bad file stops the run before the saved progress is opened.
  engine::WorldSettings settings;
  if (const std::string error = InstallGameConfig(o.config, settings); !error.empty()) {
    std::cerr << "six-aboard-sim: " << error << "\n";
    return 2;
  }

  prefs::PrefsOptions storeOptions;
  storeOptions.log = [](std::string_view line) { std::cerr << "prefs: " << line << "\n"; };
  auto store = prefs::PrefsStore::Open(o.dataDir.empty() ? prefs::DefaultDataDir() : o.dataDir, std::move(storeOptions));
  // Checked before a world exists, so a store that cannot be used ends the run without a frame
  // played.
  if (!store.usable()) {
    std::cerr << "six-aboard-sim: not starting: " << store.openProblem() << "\n";
    return StoreExitStatus(store);
  }
  settings.seed = o.seed;
  settings.prefs = &store;
  settings.drawn = false;
  // Declared before the world because the log sink below refers to this variable and must find it
  // for as long as the world may log. It stays null until a level or monkey run creates the
  // session; lines logged earlier go to standard output only.
  std::unique_ptr<SimSession> session;
  settings.logSink = [&session](std::string_view line) {
    std::cout << line << "\n";
    if (session) session->Note("log " + std::string(line));
  };
  engine::World world(settings);
  world.SetBuildList(scenes);

  std::int64_t frame = 0;
  int status = 0;
  // A level run wins over the monkey, and the monkey over simply running a scene.
  if (o.level > 0) {
    std::vector<ScriptStep> script;
    if (!o.script.empty()) {
      std::ifstream in(o.script);
      std::stringstream text;
      text << in.rdbuf();
      // The test is on the file stream, not on text: copying an empty file marks text as failed,
      // yet an empty script is allowed and gives no steps. A file that did not open fails here,
      // before any frame is run.
      ScriptParse parsed = in ? ParseScript(text.str()) : ScriptParse{std::nullopt, "cannot be read"};
      if (!parsed.steps) {
        std::cerr << "six-aboard-sim: " << o.script.string() << ": " << parsed.error << "\n";
        return 2;
      }
      script = std::move(*parsed.steps);
    }
    // Shared, since the scene loader is offered the same data below. This block keeps its own
    // share until RunLevel returns, which keeps the level pointer passed to it valid.
    auto levels = std::make_shared<content::GameplayLevels>();
    if (o.autoplay) {
      *levels = content::LoadLevel(content::LevelsFolder(), o.level);
      // The read errors are printed only when the wanted level is missing.
      if (!levels->Find(o.level)) {
        for (const std::string& e : levels->errors) std::cerr << "six-aboard-sim: " << e << "\n";
        return 2;
      }
      // The scene's load would parse the same file again.
      content::OfferReadLevels(content::LevelsFolder(), levels);
    }
    session = std::make_unique<SimSession>(world, o.dt);
    status = RunLevel(*session, o, std::move(script), o.autoplay ? levels->Find(o.level) : nullptr, frame);
  } else if (o.monkey) {
    session = std::make_unique<SimSession>(world, o.dt);
    SimMonkey monkey(world, *session, o.seed);
    // An empty text means the monkey finished. When it got stuck, the states visited and the frame
    // count are still reported.
    if (const std::string stuck = monkey.Run(o.frames); !stuck.empty()) {
      std::cerr << "six-aboard-sim: monkey: " << stuck << "\n";
      status = 1;
    }
    std::cout << "monkey: frames by state: " << monkey.Visited() << "\n";
    frame = monkey.framesRun();
  } else {
    world.LoadSceneNow(o.scene);
    // Steps the world directly without a session, so such a run writes neither transcript nor
    // recording. A quit request ends it early, and frame then holds the frames really run.
    for (; frame < o.frames && !world.quitRequested(); ++frame) world.Frame(o.dt);
  }
  // The world goes first, while the store that settings.prefs points to is still open; only then
  // is the store closed.
  world.Shutdown();
  const bool saved = store.Close();
  // A file that could not be written replaces the run's own status, so even a completed level ends
  // with 2.
  if (session && !WriteRunFiles(*session, o)) status = 2;

  // The manager may be gone by now, hence the test before its state is read.
  const auto state = GameManager::Instance() ? ToString(GameManager::Instance()->mainstate) : "none";
  std::cout << "frames " << frame << ", scene " << world.sceneIndex() << " \"" << world.sceneName() << "\", state "
            << state << ", game time " << world.time().time << " s\n";
  // Checked last, after the summary is printed, so lost progress gives 1 whatever status was set
  // before.
  if (!saved) {
    std::cerr << "six-aboard-sim: the last progress was not saved; " << store.file().string()
              << " holds what it held before\n";
    return 1;
  }
  return status;
}

#ifndef SIX_ABOARD_SIM_NO_MAIN
int main(int argc, char** argv) { return SixAboardSim(argc, argv); }
#endif
