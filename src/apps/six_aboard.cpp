// six-aboard: the game in a window. The engine log goes to six-aboard.log in the data folder (and to
// standard output with --verbose); problems with arguments, saved data or the controls file go to standard
// error.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "GameStart.h"
#include "PrefsCommand.h"
#include "SimSession.h"
#include "content/Autopilot.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "desktop/DesktopOptions.h"
#include "desktop/LogFile.h"
#include "desktop/Window.h"
#include "platform/ads/AdServices.h"
#include "platform/host/DesktopHost.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/Controls.h"
#include "progress/ControlsFile.h"
#include "progress/GameManager.h"
#include "progress/LevelTable.h"
#include "screens/GUIManager.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const desktop::DesktopParse parsed = desktop::ParseDesktopOptions(args, {LevelCount(), TrainCount()});
  if (!parsed.options) {
    std::cerr << "six-aboard: " << parsed.error << "\n" << desktop::DesktopUsage();
    return 2;
  }
  const desktop::DesktopOptions& o = *parsed.options;
  if (o.help) {
    std::cout << desktop::DesktopUsage();
    return 0;
  }
  if (o.version) {
    std::cout << "six-aboard " << SIX_ABOARD_VERSION << "\n";
    return 0;
  }
  const auto scenes = content::BuildList();
  if (o.scene >= static_cast<int>(scenes.size())) {
    std::cerr << "six-aboard: --scene " << o.scene << " is past the build list (0 to " << scenes.size() - 1 << ")\n";
    return 2;
  }

  // The configuration first: a bad file stops the game before the saved progress is opened.
  engine::WorldSettings settings;
  if (const std::string error = InstallGameConfig(o.config, settings); !error.empty()) {
    std::cerr << "six-aboard: " << error << "\n";
    return 2;
  }
  const std::filesystem::path dataDir = o.dataDir.empty() ? prefs::DefaultDataDir() : o.dataDir;
  // Opened once the store has made the folder; what the store says before that reaches the terminal only.
  std::optional<desktop::LogFile> logFile;
  const auto log = [&](std::string_view line) {
    if (logFile) logFile->Write(line);
    if (o.verbose) std::cout << line << "\n";
  };
  prefs::PrefsOptions storeOptions;
  storeOptions.log = [&](std::string_view line) {
    if (logFile) logFile->Write(std::string("prefs: ").append(line));
    std::cerr << "prefs: " << line << "\n";
  };
  auto store = prefs::PrefsStore::Open(dataDir, std::move(storeOptions));
  if (!store.usable()) {
    std::cerr << "six-aboard: not starting: " << store.openProblem() << "\n";
    return StoreExitStatus(store);
  }
  logFile.emplace(dataDir);
  if (!logFile->ok()) std::cerr << "six-aboard: " << logFile->problem() << "\n";
  const std::filesystem::path controlsFile = dataDir / desktop::kControlsFileName;
  const desktop::ControlsRead controls = desktop::LoadControls(controlsFile, o.resetControls);
  for (const std::string& problem : controls.problems) std::cerr << "six-aboard: controls: " << problem << "\n";
  if (o.resetControls && controls.problems.empty())
    std::cout << "six-aboard: wrote the default controls to " << controlsFile.string() << ":\n"
              << desktop::FormatControls(controls.controls);
  Controls::Current() = controls.controls;

  desktop::WindowSettings ws;
  ws.width = o.width;
  ws.height = o.height;
  ws.hidden = !o.screenshot.empty();
  ws.soundDevice = o.screenshot.empty() && !o.noSound;
  ws.audioOut = o.audioOut;
  const auto confirm = Controls::Current().KeysFor(Action::Confirm);
  ws.confirmKeys.assign(confirm.begin(), confirm.end());
  std::unique_ptr<desktop::Window> window;
  try {
    window = std::make_unique<desktop::Window>(ws);
  } catch (const std::exception& e) {
    std::cerr << "six-aboard: " << e.what() << "\n";
    return 1;
  }

  host::DesktopHost desktopHost(log, {}, desktop::SetClipboard);
  host::Install(&desktopHost);
  window->hostOverlay = [&] {
    render::HostOverlay h;
    const auto& panel = desktopHost.sharePanel();
    h.shareOpen = panel.open;
    h.shareTitle = panel.title;
    h.shareSubject = panel.subject;
    h.shareText = panel.text;
    if (desktopHost.toastShowing()) h.toast = desktopHost.toast().text;
    return h;
  };
  window->onCopyShareLink = [&] { desktopHost.CopyShareLink(); };
  window->onCloseShare = [&] { desktopHost.CloseSharePanel(); };

  settings.seed = o.seed;
  settings.prefs = &store;
  settings.logSink = log;
  engine::World world(settings);
  world.SetBuildList(scenes);
  if (o.level) {
    // As a player gets there: through the menu, the garage and the levels panel, pressing widgets, seen
    // and heard in the window.
    SimSession session(world, 1.0f / 60.0f);
    session.runFrame = [&](float step) { window->Step(world, step); };
    if (const std::string why = session.EnterLevel(o.level, o.train); !why.empty()) {
      std::cerr << "six-aboard: " << why << "\n";
      host::Install(nullptr);
      return 1;
    }
  } else {
    world.LoadSceneNow(o.scene);
    // Presses in turn, each once its widget is up (a screenshot of the garage: --press OnPlay).
    SimSession session(world, 1.0f / 60.0f);
    session.runFrame = [&](float step) { window->Step(world, step); };
    for (const std::string& widget : o.press) {
      if (!session.Until([&] { return world.Find(widget) != nullptr; }, 30)) {
        std::cerr << "six-aboard: no widget named " << widget << " came up\n";
        host::Install(nullptr);
        return 1;
      }
      session.Press(widget);
      for (int i = 0; i < 5; ++i) session.Frame();
    }
  }
  // The autopilot drives the level as a good player would, through the same widgets.
  content::GameplayLevels levels;
  std::optional<content::Autopilot> pilot;
  if (o.autoplay && o.level) {
    levels = content::LoadLevel(content::LevelsFolder(), o.level);
    if (const content::LevelData* level = levels.Find(o.level)) pilot.emplace(*level);
  }

  // Offscreen runs step a fixed 1/60 s so a screenshot is the same on every machine.
  const float dt = o.screenshot.empty() ? -1.0f : 1.0f / 60.0f;
  std::int64_t frame = 0;
  // Nobody sits at a scripted run's window to close an advert.
  const bool unattended = o.autoplay || !o.press.empty() || !o.screenshot.empty();
  while (o.frames < 0 || frame < o.frames) {
    if (pilot) pilot->Act(world);
    if (!window->Step(world, dt)) break;
    if (unattended) ads::WatchOfflineCards();
    desktopHost.Tick(window->frameSeconds());
    ++frame;
  }
  world.Shutdown();
  host::Install(nullptr);

  int status = store.Close() ? 0 : 1;
  if (!o.screenshot.empty()) {
    std::string error;
    if (window->SavePng(o.screenshot, error)) {
      std::cout << "screenshot " << o.screenshot.string() << " after " << frame << " frames\n";
    } else {
      std::cerr << "six-aboard: " << error << "\n";
      status = 1;
    }
  }
  window.reset();
  return status;
}
