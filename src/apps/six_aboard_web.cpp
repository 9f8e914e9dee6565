// six-aboard in the browser: the page turns its query (level, train, autoplay, seed) into the runner's
// options, so both read them alike, and a level runs the same frames as in six-aboard-sim, stepped from the
// browser's animation frames. The engine log and the closing line go to the console. The level files and
// the configuration are packed beside the script; the store lives in the page's memory for now.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameStart.h"
#include "LevelRun.h"
#include "SimOptions.h"
#include "SimSession.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/engine/ParseNumber.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/Controls.h"
#include "progress/GameManager.h"
#include "web/Canvas.h"
#include "web/PageAudio.h"
#include "web/PageInput.h"
#include "web/PageLoop.h"

namespace {

constexpr const char* kConfig = "/config/six-aboard.json";  // where the page's data puts them
constexpr const char* kLevels = "/levels";
constexpr const char* kStore = "/store";

struct Page {
  SimOptions options;
  int speed = 1;  // game frames per animation frame
  std::unique_ptr<prefs::PrefsStore> store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<SimSession> session;
  content::GameplayLevels levels;
  std::unique_ptr<LevelRun> run;
  web::Canvas canvas;
  web::PageInput input;
  web::PageAudio audio;
  std::int64_t frame = 0;
  int status = 0;

  bool Step() {
    if (run) return run->Step();
    if (world->quitRequested() || (options.framesGiven && frame >= options.frames)) return false;
    RunFrame(options.dt);
    ++frame;
    return true;
  }

  // The sound is mixed inside the frame: one-shots last only until its end.
  void RunFrame(float dt) {
    world->Frame(dt, [&] { audio.Mix(*world, dt); });
  }

  void Finish() {
    if (run) {
      frame = run->frames();
      status = run->status();
    }
    world->Shutdown();
    const bool saved = store->Close();
    if (session) {
      const std::string transcript = session->Transcript();
      const std::size_t last = transcript.rfind("hash ");
      if (last != std::string::npos) web::ConsoleLine(transcript.substr(last, transcript.find('\n', last) - last));
    }
    const auto state = GameManager::Instance() ? ToString(GameManager::Instance()->mainstate) : "none";
    std::ostringstream closing;  // the runner's closing line, to the letter
    closing << "frames " << frame << ", scene " << world->sceneIndex() << " \"" << world->sceneName() << "\", state "
            << state << ", game time " << world->time().time << " s";
    web::ConsoleLine(closing.str());
    if (!saved) {
      web::ConsoleError("six-aboard: the last progress was not saved");
      status = 1;
    }
    web::ConsoleLine("six-aboard: exit status " + std::to_string(status));
  }
};

// What the page asks for, or an error naming the argument (the page prints it and runs nothing).
std::string Prepare(Page& page, std::vector<std::string> args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--speed") continue;
    if (!ParseNumber(args[i + 1], page.speed) || page.speed < 1 || page.speed > 1000)
      return "--speed must be a whole number of frames from 1 to 1000, not '" + args[i + 1] + "'";
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  SimParse parsed = ParseSimOptions(args);
  if (!parsed.options) return parsed.error;
  page.options = *parsed.options;
  const SimOptions& o = page.options;

  setenv("SIX_ABOARD_LEVELS", kLevels, 0);
  engine::WorldSettings settings;
  if (std::string error = InstallGameConfig(o.config.empty() ? kConfig : o.config, settings); !error.empty())
    return error;

  prefs::PrefsOptions storeOptions;
  storeOptions.log = [](std::string_view line) { web::ConsoleError("prefs: " + std::string(line)); };
  page.store.reset(new prefs::PrefsStore(prefs::PrefsStore::Open(kStore, std::move(storeOptions))));
  if (!page.store->usable()) return "not starting: " + page.store->openProblem();

  settings.seed = o.seed;
  settings.prefs = page.store.get();
  settings.logSink = [&page](std::string_view line) {
    web::ConsoleLine(line);
    if (page.session) page.session->Note("log " + std::string(line));
  };
  page.world = std::make_unique<engine::World>(settings);
  const auto scenes = content::BuildList();
  if (o.scene >= static_cast<int>(scenes.size()))
    return "--scene " + std::to_string(o.scene) + " is past the build list";
  page.world->SetBuildList(scenes);

  if (o.level > 0) {
    const content::LevelData* pilot = nullptr;
    if (o.autoplay) {
      page.levels = content::LoadLevels(content::LevelsFolder());
      const auto& level = page.levels.levels[static_cast<std::size_t>(o.level - 1)];
      if (!level) {
        std::string why;
        for (const std::string& e : page.levels.errors) why += e + "\n";
        return why;
      }
      pilot = &*level;
    }
    page.session = std::make_unique<SimSession>(*page.world, o.dt);
    page.session->runFrame = [&page](float dt) { page.RunFrame(dt); };
    page.run = std::make_unique<LevelRun>(*page.session, std::vector<ScriptStep>{}, pilot, o.frames);
    if (std::string why = page.run->Start(o.level, o.train); !why.empty()) return why;
  } else {
    page.world->LoadSceneNow(o.scene);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  auto* page = new Page;  // lives as long as the page: the loop's callbacks run after main has returned
  if (const std::string error = Prepare(*page, std::vector<std::string>(argv + 1, argv + argc)); !error.empty()) {
    web::ConsoleError("six-aboard: " + error);
    return 2;
  }
  page->canvas.Open();
  const auto confirm = Controls::Current().KeysFor(Action::Confirm);
  page->input.Open(*page->world, {confirm.begin(), confirm.end()});
  page->input.onGesture = [page] { page->audio.Resume(); };
  web::RunPageLoop(
      [page] {
        page->input.Poll();
        for (int i = 0; i < page->speed; ++i)
          if (!page->Step()) return false;
        page->canvas.Clear(0.55f, 0.72f, 0.9f);
        return true;
      },
      [page] { page->Finish(); });
}
