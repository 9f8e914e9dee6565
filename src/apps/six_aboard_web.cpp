// six-aboard in the browser: the game as in the window (splash, menu, garage, levels), stepped from the
// browser's animation frames and drawn by the same render layer on the page's WebGL 2 canvas. The page's
// query speaks the runner's options, so both read them alike: ?level=N&train=K enters that level through
// the menus, and with `autoplay` a level runs the same frames as in six-aboard-sim, `speed` of them an
// animation frame, ending with its transcript's hash. The engine log and the closing line go to the
// console. The level files, the configuration and the font are packed beside the script. The store is kept
// in IndexedDB (see web/store.js): the page loads it into /store before main, and a save counts once the
// browser has confirmed its copy.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameStart.h"
#include "LevelRun.h"
#include "PageState.h"
#include "SimOptions.h"
#include "SimSession.h"
#include "content/GameplayScene.h"
#include "content/Scenes.h"
#include "platform/ads/AdServices.h"
#include "platform/engine/ParseNumber.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/Controls.h"
#include "progress/GameManager.h"
#include "render/FramePainter.h"
#include "web/Canvas.h"
#include "web/IndexedDbMirror.h"
#include "web/PageAudio.h"
#include "web/PageInput.h"
#include "web/PageLoop.h"
#include "web/PageQuery.h"

namespace {

constexpr const char* kConfig = "/config/six-aboard.json";  // where the page's data puts them
constexpr const char* kLevels = "/levels";

struct Page {
  SimOptions options;
  int speed = 1;  // game frames per animation frame of an autoplayed level
  bool churn = false;   // tests: a new value every frame, each saved at once
  // Benchmarks: each frame waits for the browser's GPU side to finish it, as the window's benchmark does
  // (a hidden window finishes every frame), so a frame's time is the whole frame's.
  bool sync = false;
  bool ending = false;  // the run is over; waiting for the browser to confirm the last save
  web::IndexedDbMirror mirror;
  std::unique_ptr<prefs::PrefsStore> store;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<SimSession> session;
  content::GameplayLevels levels;
  std::unique_ptr<LevelRun> run;  // an autoplayed level; without one the player plays
  web::Canvas canvas;
  std::unique_ptr<render::FramePainter> painter;
  web::PageInput input;
  web::PageAudio audio;
  double realTime = 0;
  double lastTick = -1;  // the clock at the last animation frame, in seconds
  std::int64_t frame = 0;
  int status = 0;

  // One animation frame; false once the run is over and its last save confirmed.
  bool Step() {
    if (!ending) {
      if (AnimationFrame()) {
        if (churn) {
          store->SetInt("churn", store->GetInt("churn") + 1);
          store->SaveSoon();
        }
        return true;
      }
      ending = true;
      world->Shutdown();
      store->SaveSoon();
    }
    // Closing the store cannot wait for the browser: come back each frame until the last copy is settled.
    return !store->WaitForWrite() && !store->LastSaveFailed();
  }

  bool AnimationFrame() {
    if (run) {
      // The session steps the world; only the last of this animation frame's steps is drawn.
      for (int i = 0; i < speed; ++i) {
        const bool last = i + 1 == speed;
        session->runFrame = [this, last](float dt) { RunWorldFrame(dt, last); };
        if (!run->Step()) return false;
      }
      return true;
    }
    if (world->quitRequested() || (options.framesGiven && frame >= options.frames)) return false;
    const double now = emscripten_get_now() / 1000.0;
    // A run of a given length steps a fixed time, so its pictures are the same on every machine.
    float dt = options.dt;
    if (!options.framesGiven) dt = lastTick < 0 ? options.dt : static_cast<float>(std::min(0.1, now - lastTick));
    lastTick = now;
    RunWorldFrame(dt, true);
    // Nobody sits at a run of a given length to close an advert.
    if (options.framesGiven) ads::WatchOfflineCards();
    ++frame;
    return true;
  }

  // One frame of the world, drawn and heard inside it: one-shots last only until the frame's end.
  void RunWorldFrame(float dt, bool draw) {
    realTime += dt;
    world->Frame(dt, [&] {
      audio.Mix(*world, dt);
      if (draw) Draw();
    });
  }

  void Draw() {
    if (!painter || !canvas.Fit()) return;
    render::FrontendInput& in = input.frontend();
    painter->Draw(*world, canvas.width(), canvas.height(), realTime, in.Look(), in.overlay);
    in.advertView = painter->advertView();
    painter->Present();
    if (sync) painter->WaitForGpu();
    web::FrameDrawn();
  }

  void Finish() {
    if (run) {
      frame = run->frames();
      status = run->status();
    }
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

// Takes `name` and its value out of `args` (the runner does not know the page's own options); false
// without it.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != name) continue;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return true;
  }
  return false;
}

// A 0-or-1 option of the page's own; an error naming it when it is something else.
std::string TakeSwitch(std::vector<std::string>& args, const std::string& name, bool& on) {
  std::string v;
  if (!TakeOption(args, name, v)) return {};
  if (v != "0" && v != "1") return name + " must be 0 or 1, not '" + v + "'";
  on = v == "1";
  return {};
}

// What the page asks for, or an error naming the argument (the page prints it and runs nothing).
std::string Prepare(Page& page, std::vector<std::string> args) {
  if (std::string v; TakeOption(args, "--speed", v) && (!ParseNumber(v, page.speed) || page.speed < 1 || page.speed > 1000))
    return "--speed must be a whole number of frames from 1 to 1000, not '" + v + "'";
  for (auto [name, on] : {std::pair{"--churn", &page.churn}, std::pair{"--sync", &page.sync}})
    if (std::string error = TakeSwitch(args, name, *on); !error.empty()) return error;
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
  storeOptions.mirror = &page.mirror;
  page.store.reset(
      new prefs::PrefsStore(prefs::PrefsStore::Open(web::IndexedDbMirror::kFolder, std::move(storeOptions))));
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

  if (o.level > 0 && o.autoplay) {
    page.levels = content::LoadLevels(content::LevelsFolder());
    const auto& level = page.levels.levels[static_cast<std::size_t>(o.level - 1)];
    if (!level) {
      std::string why;
      for (const std::string& e : page.levels.errors) why += e + "\n";
      return why;
    }
    page.session = std::make_unique<SimSession>(*page.world, o.dt);
    page.run = std::make_unique<LevelRun>(*page.session, std::vector<ScriptStep>{}, &*level, o.frames);
    if (std::string why = page.run->Start(o.level, o.train); !why.empty()) return why;
  } else if (o.level > 0) {
    // As a player gets there, through the menus; quickly, before the first animation frame.
    SimSession session(*page.world, o.dt);
    if (std::string why = session.EnterLevel(o.level, o.train); !why.empty()) return why;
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
  if (page->canvas.Open()) {
    try {
      auto font = std::make_unique<render::Font>(render::kDefaultFontPath);
      // Multisampling doubles a frame's time in a software renderer; its shadow map and clouds are most of
      // what is left beyond the scene itself.
      const bool software = page->canvas.software();
      render::SceneQuality quality;
      if (software) quality = {.shadowSize = 512, .cloudLayers = 1};
      page->painter = std::make_unique<render::FramePainter>(std::move(font), software ? 0 : 4, quality);
    } catch (const std::exception& e) {
      web::ConsoleError(std::string("six-aboard: cannot draw: ") + e.what());
    }
  }
  web::ExposePageQuery(PageFactsOf(*page->world));
  const auto confirm = Controls::Current().KeysFor(Action::Confirm);
  page->input.Open(*page->world, {confirm.begin(), confirm.end()});
  page->input.onGesture = [page] { page->audio.Resume(); };
  web::RunPageLoop(
      [page] {
        page->input.Poll();
        return page->Step();
      },
      [page] { page->Finish(); });
}
