// six-aboard-sim: the game without a window, stepped at a fixed frame time as fast as the machine allows.
// The engine log goes to standard output; problems with arguments or saved data go to standard error.
#include <iostream>
#include <string>
#include <vector>

#include "GameStart.h"
#include "PrefsCommand.h"
#include "SimOptions.h"
#include "content/Scenes.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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
  if (!store.usable()) {
    std::cerr << "six-aboard-sim: not starting: " << store.openProblem() << "\n";
    return StoreExitStatus(store);
  }
  settings.seed = o.seed;
  settings.prefs = &store;
  settings.logSink = [](std::string_view line) { std::cout << line << "\n"; };
  engine::World world(settings);
  world.SetBuildList(scenes);
  world.LoadSceneNow(o.scene);

  std::int64_t frame = 0;
  for (; frame < o.frames && !world.quitRequested(); ++frame) world.Frame(o.dt);
  world.Shutdown();
  const bool saved = store.Close();

  const auto state = GameManager::Instance() ? ToString(GameManager::Instance()->mainstate) : "none";
  std::cout << "frames " << frame << ", scene " << world.sceneIndex() << " \"" << world.sceneName() << "\", state "
            << state << ", game time " << world.time().time << " s\n";
  if (!saved) {
    std::cerr << "six-aboard-sim: the last progress was not saved; " << store.file().string()
              << " holds what it held before\n";
    return 1;
  }
  return 0;
}
