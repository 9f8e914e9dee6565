// The window under a display: what it draws, the input it feeds, focus loss and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <thread>

#include "content/GameplayScene.h"
#include "render/AdvertPainter.h"
#include "desktop/TestDisplay.h"
#include "desktop/TestScenes.h"
#include "desktop/Window.h"
#include "game/TestTrack.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"
#include "platform/host/DesktopHost.h"
#include "platform/prefs/PrefsStore.h"
#include "rewards/AdsController.h"

namespace {
using desktop::Picture;
using desktop::Window;
using desktop::WindowSettings;
using namespace desktop_test;

// Passed to Step as a fixed duration, so game time does not depend on the machine's speed: 60
// steps are one second.
constexpr float kFrame = 1.0f / 60.0f;

// Packs to 0xRRGGBB and drops alpha. Adding 0.5 rounds to the nearest step: (0.8, 0.2, 0.2) gives
// 204, 51, 51, which is 0xCC3333. Channels must lie in 0 to 1, because a larger value would spill
// into the neighbouring channel.
std::uint32_t Rgb(glm::vec4 c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
  return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// Within a few steps of 255 on each channel.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  // Channels are compared one at a time, since in the packed number a single step of red would
  // weigh 65536 steps of blue.
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xff), y = static_cast<int>((b >> shift) & 0xff);
    if (std::abs(x - y) > tolerance) return false;
  }
  return true;
}

// The colour where the canvas point lands in the picture.
std::uint32_t AtCanvas(const Window& window, const Picture& p, glm::vec2 canvas) {
  // Two mappings follow each other: canvas units to window coordinates, then to picture pixels by
  // the ratio of the two sizes, which need not be equal. Canvas y grows upwards while picture rows
  // count from the top; CanvasToWindow takes care of that.
  const glm::vec2 w = window.CanvasToWindow(canvas);
  const glm::ivec2 size = window.size();
  return p.At(static_cast<int>(w.x * p.width / size.x), static_cast<int>(w.y * p.height / size.y));
}

// Saved for a look when SIX_ABOARD_TEST_SHOTS names a folder.
void Keep(const Window& window, const std::string& name) {
  // With the variable unset this returns at once, so tests can call Keep freely. A picture that
  // cannot be saved is a failure, but the test goes on.
  const char* dir = std::getenv("SIX_ABOARD_TEST_SHOTS");
  if (!dir) return;
  std::string error;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(window.SavePng(std::filesystem::path(dir) / (name + ".png"), error)) << error;
}

// The default size has the canvas's own shape. No window appears on the desktop and no sound
// device is opened.
WindowSettings Hidden(int w = 1280, int h = 720) {
  WindowSettings s;
  s.width = w;
  s.height = h;
  s.hidden = true;
  s.soundDevice = false;
  return s;
}

// Each test gets a fresh world with the menu loaded and makes its own Window, which as a local is
// destroyed before the world it steps.
class MenuWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SA_NEED_DISPLAY();
    ResetSharedState();
    world.SetBuildList(MenuAndGarage());
    // Index 0 of the build list is "Menu". It loads immediately, so the first Step already has a
    // scene to draw.
    world.LoadSceneNow(0);
  }
  void TearDown() override { ResetSharedState(); }
  // Takes canvas units and maps them for the given window, so one point works at every window
  // size. Press and release go into separate frames, so the button is really held for a frame in
  // between.
  void Click(Window& window, glm::vec2 canvas) {
    const glm::vec2 p = window.CanvasToWindow(canvas);
    desktop::PushMouse(p, true);
    window.Step(world, kFrame);
    desktop::PushMouse(p, false);
    window.Step(world, kFrame);
    window.Step(world, kFrame);  // the requested load happens at the end of the frame
  }
  engine::World world;
};

TEST_F(MenuWindowTest, DrawsTheMenuPanelAndButtonWhereTheCanvasPutsThem) {
  struct Case {
    int w, h;
  };
  // The sizes are 16:9, 5:3 and square, so the canvas mapping is checked for shapes other than its
  // own.
  for (const Case c : {Case{1280, 720}, Case{800, 480}, Case{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Window window(Hidden(c.w, c.h));
    ASSERT_TRUE(window.Step(world, kFrame));
    const Picture p = window.Capture();
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    EXPECT_TRUE(Near(AtCanvas(window, p, {60, 60}), Rgb(kMenuPanel)));
    // This point lies inside the button near a corner, clear of the label in the middle whose
    // pixels would spoil the comparison.
    EXPECT_TRUE(Near(AtCanvas(window, p, kPlayButtonCentre + glm::vec2(-140, 30)), Rgb(kPlayButton)));
    // The label is drawn over the button: some of its pixels are near white.
    int light = 0;
    for (int x = -60; x < 60; ++x)
      if (((AtCanvas(window, p, kPlayButtonCentre + glm::vec2(x, 0)) >> 8) & 0xff) > 200) ++light;
    // The scan reads green along the button's middle row. The button's own green is about 140
    // (0.55 of 255), so values above 200 come from the label.
    EXPECT_GT(light, 5);
    // The disabled button is greyed, not its own colour.
    EXPECT_FALSE(Near(AtCanvas(window, p, {500, 130}), Rgb(kPlayButton), 30));
    Keep(window, "menu-" + std::to_string(c.w) + "x" + std::to_string(c.h));
  }
}

TEST_F(MenuWindowTest, ClickOnPlayThroughTheEventQueueOpensTheGarage) {
  Window window(Hidden());
  window.Step(world, kFrame);
  Click(window, kPlayButtonCentre);
  EXPECT_EQ(world.sceneName(), "Garage");
  // The load came at the end of a frame, so one more frame is drawn to have the garage in the
  // captured picture.
  window.Step(world, kFrame);
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {60, 60}), Rgb(kGaragePanel)));
  Keep(window, "garage");
}

// The whole way a player's click takes: the X server, SDL, the canvas mapping, the engine's hit-testing.
TEST_F(MenuWindowTest, ARealMouseClickThroughTheDisplayOpensTheGarage) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xdotool is not installed (scripts/setup)";
  WindowSettings s = Hidden();
  // The X server sends the pointer to windows that are on the screen, so this one has to be shown.
  s.hidden = false;
  // xdotool finds the window by this title, and the command below repeats it; the two must stay
  // the same.
  s.title = "Six Aboard click test";
  Window window(s);
  for (int i = 0; i < 5; ++i) window.Step(world, kFrame);
  const glm::vec2 at = window.CanvasToWindow(kPlayButtonCentre);
  // --sync waits until a window with that title exists, %1 stands for the first match, and the
  // position is relative to that window in whole pixels.
  const std::string cmd = "xdotool search --sync --name 'Six Aboard click test' mousemove --window %1 " +
                          std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + " click 1";
  // On a loaded machine xdotool can miss a window that is still being mapped: try again a few times.
  bool clicked = false;
  // Between attempts the window steps, because its own event handling has to run for the mapping
  // to finish.
  for (int attempt = 0; attempt < 10 && !clicked; ++attempt) {
    clicked = std::system(cmd.c_str()) == 0;
    if (!clicked)
      for (int i = 0; i < 5; ++i) window.Step(world, kFrame);
  }
  ASSERT_TRUE(clicked) << "xdotool could not click the window";
  // The click comes back through the X server at a time of its own, so up to 30 frames are allowed
  // for it, ending as soon as the garage is open.
  for (int i = 0; i < 30 && world.sceneName() != "Garage"; ++i) window.Step(world, kFrame);
  EXPECT_EQ(world.sceneName(), "Garage");
}

// The mouse button the system makes of a finger is no second press: the finger's own events press.
TEST_F(MenuWindowTest, AMouseClickMadeOfATouchPressesNothing) {
  Window window(Hidden());
  window.Step(world, kFrame);
  const glm::vec2 p = window.CanvasToWindow(kPlayButtonCentre);
  // The second flag marks the mouse event as made from a touch.
  desktop::PushMouse(p, true, true);
  desktop::PushMouse(p, false, true);
  // Two frames give a wrongly requested load time to happen, so finding the menu afterwards means
  // that nothing was pressed.
  window.Step(world, kFrame);
  window.Step(world, kFrame);
  EXPECT_EQ(world.sceneName(), "Menu");
  // The same point touched by a finger does open the garage, which shows that the mouse events
  // above were ignored and had not simply missed. Down and up share one frame and still count as a
  // press.
  desktop::PushFinger(3, p, desktop::Touch::Down);
  desktop::PushFinger(3, p, desktop::Touch::Up);
  window.Step(world, kFrame);
  window.Step(world, kFrame);
  EXPECT_EQ(world.sceneName(), "Garage");
}

TEST_F(MenuWindowTest, ClickBesideTheButtonOrOnADisabledOneStaysInTheMenu) {
  Window window(Hidden());
  window.Step(world, kFrame);
  // The play button reaches at least 140 units to the side of its centre but not 200, so this
  // click lands on the bare panel. The next one lands on the disabled button.
  Click(window, kPlayButtonCentre + glm::vec2(200, 0));
  Click(window, {640, 130});
  EXPECT_EQ(world.sceneName(), "Menu");
}

TEST_F(MenuWindowTest, TabFocusesThePlayButtonAndEnterPressesIt) {
  Window window(Hidden());
  window.Step(world, kFrame);
  desktop::PushKey(engine::Key::Enter, true);  // nothing focused yet
  window.Step(world, kFrame);
  window.Step(world, kFrame);
  EXPECT_EQ(world.sceneName(), "Menu");
  desktop::PushKey(engine::Key::Tab, true);
  window.Step(world, kFrame);
  // The ring sits just outside the button.
  const std::uint32_t ring = AtCanvas(window, window.Capture(), kPlayButtonCentre + glm::vec2(0, 45 + 4));
  // The probe is 4 units beyond the button's edge, which lies 45 above its centre. The tolerance
  // leaves room for a softened edge.
  EXPECT_TRUE(Near(ring, 0xffffff, 12)) << std::hex << ring;
  Keep(window, "menu-focused");
  desktop::PushKey(engine::Key::Tab, true);  // the disabled button is skipped: back to play
  // Both keys are queued for one frame, so their order counts: the focus has moved on before Enter
  // presses what is focused.
  desktop::PushKey(engine::Key::Enter, true);
  window.Step(world, kFrame);
  window.Step(world, kFrame);
  EXPECT_EQ(world.sceneName(), "Garage");
}

TEST_F(MenuWindowTest, AResizedWindowKeepsTheCanvasAspect) {
  Window window(Hidden());
  // The window opens as 16:9 and becomes 5:3, so a mapping kept from the old size would put both
  // the probe and the click in the wrong place.
  window.Resize(800, 480);
  window.Step(world, kFrame);
  const Picture p = window.Capture();
  ASSERT_EQ(p.width, 800);
  EXPECT_TRUE(Near(AtCanvas(window, p, kPlayButtonCentre + glm::vec2(-140, 30)), Rgb(kPlayButton)));
  Click(window, kPlayButtonCentre);
  EXPECT_EQ(world.sceneName(), "Garage");
}

TEST_F(MenuWindowTest, TheHostsSharePanelTakesThePointerAndEscFromTheGame) {
  Window window(Hidden());
  render::HostOverlay overlay;
  overlay.shareOpen = true;
  overlay.shareTitle = "Share Via";
  overlay.shareSubject = "Six Aboard";
  overlay.shareText = "https://example.org/six-aboard";
  // Hands out a copy of the local overlay whenever it is asked, so the assignments further down
  // close the panel and raise the toast without another call to the window.
  window.hostOverlay = [&] { return overlay; };
  // Records the calls in order. Comparing the whole list later also catches a hook that ran twice
  // or ran for the click on the play button.
  std::vector<std::string> calls;
  window.onCopyShareLink = [&] { calls.push_back("copy"); };
  window.onCloseShare = [&] { calls.push_back("close"); };
  window.Step(world, kFrame);
  Keep(window, "share-panel");
  const Picture p = window.Capture();
  EXPECT_TRUE(Near(AtCanvas(window, p, {300, 200}), 0x212938, 4)) << std::hex << AtCanvas(window, p, {300, 200});
  Click(window, kPlayButtonCentre);  // under the panel: the game does not see it
  EXPECT_EQ(world.sceneName(), "Menu");
  Click(window, render::HostOverlay::kCopyButton.center());
  desktop::PushKey(engine::Key::Escape, true);
  window.Step(world, kFrame);
  // Esc closed the panel and must stop there; if the game saw the key as well, one press would act
  // in both places.
  EXPECT_FALSE(engine::Input::GetKey(engine::Key::Escape));
  EXPECT_EQ(calls, (std::vector<std::string>{"copy", "close"}));
  // Clears shareOpen along with the texts, so the toast is shown without the panel.
  overlay = {};
  overlay.toast = "Link copied";
  window.Step(world, kFrame);
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {200, 90}), 0x060d1b, 12))
      << std::hex << AtCanvas(window, window.Capture(), {200, 90});
  Click(window, kPlayButtonCentre);  // a toast does not stop the game's widgets
  EXPECT_EQ(world.sceneName(), "Garage");
}

// The house adverts as a player meets them: banners at their anchors, an interstitial's card over
// everything that keeps the game's widgets from the pointer, its close button once the delay is over, and
// the next interstitial, loaded after the close, shown again.
TEST_F(MenuWindowTest, AnInterstitialsCardClosesThroughItsButtonAndTheNextOneShows) {
  // The interstitial is ready at once and may be closed after 1 second, which is 60 frames; the
  // video lasts 3 seconds, or 180 frames. The loops below are sized by these values.
  ads::OfflineAdNetwork network({.loadDelaySeconds = 0.0, .closableAfterSeconds = 1.0, .videoSeconds = 3.0});
  ads::OfflineVideoService videos({.offline = true});
  ads::Install(&network, &videos);
  // Takes the services out again on every way out of the test, a failed ASSERT included. Being
  // declared after them, it runs before they are destroyed and leaves no pointer to a dead object
  // installed.
  struct Uninstall {
    ~Uninstall() { ads::Install(nullptr, nullptr); }
  } uninstall;
  Window window(Hidden());
  auto& controller = world.CreateObject("AdsController").AddComponent<AdsController>();
  // 70 frames are about 1.17 seconds.
  for (int i = 0; i < 70; ++i) window.Step(world, kFrame);  // past the controller's one-second request
  const std::uint32_t night = 0x121726;
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {500, 712}), night, 4)) << "the top banner";
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {60, 60}), night, 4)) << "the bottom-left rectangle";
  // The middle of the canvas still shows the menu, so the banners cover just their own places.
  // Later the same point tells whether the card is up.
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {640, 360}), Rgb(kMenuPanel)));
  Keep(window, "advert-banners");

  // Six units in from the corner, so the probe reads the button's fill and not what is drawn in
  // its middle.
  const glm::vec2 closeCorner = render::AdvertView::kCloseButton.min + glm::vec2(6, 6);
  // The second round shows that closing one interstitial loads the next. The counter also serves
  // as the expected number of closed events, which add up in the log.
  for (int shown = 1; shown <= 2; ++shown) {
    SCOPED_TRACE(shown);
    controller.ShowInterstitial();
    window.Step(world, kFrame);
    ASSERT_TRUE(network.card()) << "an interstitial was loaded";
    EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {640, 360}), night, 4));
    EXPECT_FALSE(Near(AtCanvas(window, window.Capture(), closeCorner), 0xf2ad29, 8)) << "no close button yet";
    // The showing frame and the click's three make about 0.07 seconds, well short of the 1 second
    // delay, so this click must do nothing.
    Click(window, render::AdvertView::kCloseButton.center());
    EXPECT_TRUE(network.card()) << "not closable yet";
    // With the frames already passed this makes just over one second, and the close button
    // appears.
    for (int i = 0; i < 60; ++i) window.Step(world, kFrame);
    EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), closeCorner), 0xf2ad29, 8))
        << std::hex << AtCanvas(window, window.Capture(), closeCorner);
    Keep(window, "advert-interstitial");
    // The play button lies under the card. The scene staying "Menu" shows that the card, closable
    // or not, keeps the pointer from the game.
    Click(window, kPlayButtonCentre);
    EXPECT_EQ(world.sceneName(), "Menu") << "the card takes the press";
    Click(window, render::AdvertView::kCloseButton.center());
    EXPECT_FALSE(network.card());
    EXPECT_EQ(world.LogCount("HandleInterstitialClosed event received"), shown);
    EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {640, 360}), Rgb(kMenuPanel)));
  }

  // A rewarded video's card counts down its length; Esc closes it once it may be closed.
  controller.ShowRewardedVideo();
  window.Step(world, kFrame);
  ASSERT_TRUE(network.card());
  EXPECT_EQ(network.card()->kind, ads::CardKind::RewardedVideo);
  EXPECT_TRUE(Near(AtCanvas(window, window.Capture(), {360, 140}), 0x29384f, 4))
      << std::hex << AtCanvas(window, window.Capture(), {360, 140});
  Keep(window, "advert-rewarded");
  // 200 frames are 3.3 seconds, longer than the video's 3, so the reward is due when Esc closes
  // the card.
  for (int i = 0; i < 200; ++i) window.Step(world, kFrame);
  desktop::PushKey(engine::Key::Escape, true);
  window.Step(world, kFrame);
  desktop::PushKey(engine::Key::Escape, false);
  window.Step(world, kFrame);
  EXPECT_FALSE(network.card());
  EXPECT_TRUE(world.LogContains("HandleRewardBasedVideoRewarded event received for 1 coins"));
  EXPECT_FALSE(engine::Input::GetKey(engine::Key::Escape));
}

// The copied link reaches the display's clipboard, where another program reads it; SDL answers the
// request from its event pump, so the window keeps stepping while the reader waits.
TEST_F(MenuWindowTest, TheCopiedShareLinkIsOnTheDisplaysClipboard) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is not installed (scripts/setup)";
  Window window(Hidden());
  // The host is given the desktop's clipboard function, so CopyShareLink writes to the real
  // display. Share goes first because it supplies the link that is copied.
  host::DesktopHost host([](std::string_view) {}, {}, desktop::SetClipboard);
  host.Share("Six Aboard", "https://example.org/six-aboard?from=share");
  host.CopyShareLink();
  std::string pasted;
  std::atomic<bool> done = false;
  // xclip blocks until the clipboard's owner answers, and the owner is this process, answering
  // from Step. Read on this thread, the two would wait for each other until the timeout.
  std::thread reader([&] {
    if (FILE* pipe = popen("timeout 10 xclip -o -selection clipboard 2>/dev/null", "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) pasted += buffer;
      pclose(pipe);
    }
    // Set last, after the pipe is closed. The flag is atomic because the loop below polls it from
    // the other thread.
    done = true;
  });
  // 1000 rounds with 10 ms of sleep last at least the 10 seconds after which the reader gives up
  // by itself.
  for (int i = 0; i < 1000 && !done; ++i) {
    window.Step(world, kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The reader writes to the string until it ends, so the join has to come before the comparison.
  reader.join();
  EXPECT_EQ(pasted, "https://example.org/six-aboard?from=share");
  // Copying the link also closes the panel.
  EXPECT_FALSE(host.sharePanel().open);
}

TEST_F(MenuWindowTest, ButtonLooksDarkerWhilePressed) {
  Window window(Hidden());
  window.Step(world, kFrame);
  // Away from the label, so the two readings compare the button's own colour.
  const glm::vec2 at = kPlayButtonCentre + glm::vec2(-140, 30);
  const std::uint32_t before = AtCanvas(window, window.Capture(), at);
  desktop::PushMouse(window.CanvasToWindow(kPlayButtonCentre), true);
  window.Step(world, kFrame);
  const std::uint32_t pressed = AtCanvas(window, window.Capture(), at);
  // The button's red is about 242, so while pressed it must fall below about 202, a change that
  // can be seen and is no rounding.
  EXPECT_LT((pressed >> 16) & 0xff, ((before >> 16) & 0xff) - 40);
}

TEST_F(MenuWindowTest, AMeasuredFrameIsCappedAtATenthOfASecond) {
  Window window(Hidden());
  // Without a duration, Step measures the real time since the step before. This first call sets
  // the starting point.
  window.Step(world);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const double before = world.time().time;
  window.Step(world);
  // The sleep makes the measured frame at least 0.25 seconds and the window hands on 0.1, so a
  // stall does not become one huge step of the game. The world's clock has to advance by the same
  // capped amount.
  EXPECT_FLOAT_EQ(window.frameSeconds(), 0.1f);
  EXPECT_NEAR(world.time().time - before, 0.1, 1e-6);
}

TEST_F(MenuWindowTest, QuitClosesTheWindowCleanly) {
  // Held by pointer so that it can be destroyed in the middle of the test, before the second
  // window opens.
  auto window = std::make_unique<Window>(Hidden());
  EXPECT_TRUE(window->Step(world, kFrame));
  desktop::PushQuit();
  EXPECT_FALSE(window->Step(world, kFrame));
  EXPECT_TRUE(window->closeRequested());
  // The step that met the quit event returned false without drawing, so the count stays at the
  // first frame.
  EXPECT_EQ(window->framesDrawn(), 1);
  window.reset();
  // A second window in the same process opens after the first is gone.
  Window again(Hidden());
  EXPECT_TRUE(again.Step(world, kFrame));
}

TEST(FocusLossTest, WritesTheStoreAtOnce) {
  SA_NEED_DISPLAY();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "focus-store";
  // Files left by an earlier run would otherwise be read back into the store.
  std::filesystem::remove_all(dir);
  prefs::PrefsStore store(dir, [](std::string_view) {});
  engine::WorldSettings settings;
  // The world keeps a bare pointer, so the store is declared first and outlives it.
  settings.prefs = &store;
  engine::World world(settings);
  world.SetBuildList(MenuAndGarage());
  world.LoadSceneNow(0);
  Window window(Hidden());
  store.SetInt("coins", 1);
  window.Step(world, kFrame);  // the first write goes out at the frame's end; the next waits a second
  // Set right after a write, this value would still be waiting out its second; the focus loss is
  // what sends it at once.
  store.SetInt("totalscore", 1234);
  desktop::PushFocusLost();
  window.Step(world, kFrame);
  // Handed to the background writer at once: it is on disk as soon as that write ends.
  EXPECT_TRUE(store.WaitForWrite());
  // Not dirty means that no change is left waiting, so the second value was part of the write and
  // not just the first.
  EXPECT_FALSE(store.dirty());
}

TEST(CanvasSpriteTest, TheWheelIsADiscOfSectorsThatTurnsWithItsObject) {
  SA_NEED_DISPLAY();
  engine::World world;
  engine::GameObject* wheel = nullptr;
  world.BuildNow([&](engine::World& w) {
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    wheel = &w.CreateObject("Wheel", &canvas);
    // Centred at (640, 360), the rect spans 440 to 840 by 160 to 560. The corner probe at (445,
    // 165) is about 276 from the centre, outside the disc's radius of 200.
    wheel->AddComponent<engine::RectTransform>().size = {400, 400};
    auto& image = wheel->AddComponent<engine::Image>();
    image.color = {0.8f, 0.2f, 0.2f, 1};
    image.sprite = "wheel";
  });
  Window window(Hidden());
  window.Step(world, kFrame);
  Picture p = window.Capture();
  // The rect's corner is outside the disc: the sky shows there.
  EXPECT_FALSE(Near(AtCanvas(window, p, {445, 165}), 0xcc3333, 40));
  // 150 from the centre is inside the disc, and 0.2 radians is about 11 degrees, well within a
  // sector of 45.
  const glm::vec2 probe{640 + 150 * std::cos(0.2f), 360 + 150 * std::sin(0.2f)};  // inside the first sector
  const std::uint32_t before = AtCanvas(window, p, probe);
  EXPECT_TRUE(Near(before, 0xcc3333, 3)) << std::hex << before;
  // Turning by one whole sector brings the neighbour under the same probe, so its colour has to
  // change. A turn of the transform that the sprite ignored would leave it as it was.
  wheel->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));  // one sector on
  window.Step(world, kFrame);
  p = window.Capture();
  EXPECT_FALSE(Near(AtCanvas(window, p, probe), before, 20));
}

TEST_F(MenuWindowTest, AMissingFontIsNamedAndLeavesNothingOpen) {
  WindowSettings s = Hidden();
  s.font = "/nonexistent/font.ttf";
  try {
    Window broken(s);
    ADD_FAILURE() << "opened without a font";
  } catch (const std::runtime_error& e) {
    // The message must carry the path, so that a player's log tells which file to look for.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos) << e.what();
  }
  // A good window opening in the same process shows that the failed constructor gave back what it
  // had taken.
  Window window(Hidden());
  EXPECT_TRUE(window.Step(world, kFrame));
}

// A level: the driving tests' track, with bodies on the cars, a camera riding behind and a light.
class LevelWindowTest : public test_support::TrackTest {
 protected:
  void SetUp() override {
    SA_NEED_DISPLAY();
    // Goes first, because the objects added below hang on its cars and use its throttle.
    BuildTrack();
    Build([&](engine::World& w) {
      auto& sun = w.CreateObject("Sun");
      sun.AddComponent<engine::Light>();
      sun.transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f)), glm::vec3(0, 1, 0)));
      auto red = std::make_shared<engine::Material>("Loco");
      red->SetColor("_Color", {0.8f, 0.15f, 0.1f, 1});
      auto ground = std::make_shared<engine::Material>("Grass");
      ground->SetColor("_Color", {0.35f, 0.6f, 0.25f, 1});
      // The bodies share one material and are children of the waggons, so they move along with no
      // code of their own.
      for (auto* car : cars) {
        auto& body = w.CreateObject("Body", &car->Waggon->gameObject());
        body.transform().SetLocalScale({3, 3.5f, 10});
        body.transform().SetLocalPosition({0, 2, 0});
        body.AddComponent<engine::MeshRenderer>().materials = {red};
      }
      auto& field = w.CreateObject("Field");
      field.transform().SetLocalScale({100, 1, 100});
      field.transform().SetLocalPosition({300, -0.2f, 0});
      auto& plane = field.AddComponent<engine::MeshRenderer>();
      plane.primitive = engine::MeshRenderer::Primitive::Plane;
      plane.materials = {ground};
      // A child of the first waggon, so the view travels with the train.
      auto& cam = w.CreateObject("MainCamera", &cars[0]->Waggon->gameObject());
      cam.transform().SetLocalPosition({-30, 12, -14});
      // From (-30, 12, -14) this direction passes (0, 1.5, -0.5) after 30 units along x, so the
      // camera looks almost straight at the waggon's origin. Position and direction have to be
      // changed together.
      cam.transform().SetLocalRotation(
          glm::quatLookAtLH(glm::normalize(glm::vec3(1, -0.35f, 0.45f)), glm::vec3(0, 1, 0)));
      cam.AddComponent<engine::Camera>();
      // The component has to be told its slider; its field starts out null.
      w.CreateObject("Keys").AddComponent<desktop_test::ThrottleKeys>().slider = throttle;
    });
    Step();
  }
};

TEST_F(LevelWindowTest, AKeyPressMovesTheThrottle) {
  Window window(Hidden());
  const float before = throttle->value();
  desktop::PushKey(engine::Key::W, true);
  window.Step(world, kFrame);
  desktop::PushKey(engine::Key::W, false);
  window.Step(world, kFrame);
  // One press moves the throttle by exactly one, though the key stayed down for a whole frame.
  // Down then takes that one back.
  EXPECT_EQ(throttle->value(), before + 1);
  desktop::PushKey(engine::Key::Down, true);
  window.Step(world, kFrame);
  EXPECT_EQ(throttle->value(), before);
}

TEST_F(LevelWindowTest, DraggingTheThrottleKnobThroughTheWindowMovesIt) {
  Window window(Hidden(800, 480));  // a small window: the drag is mapped back to canvas units
  window.Step(world, kFrame);
  const engine::Rect r = throttle->GetComponent<engine::RectTransform>()->rect();
  const float y = r.center().y;
  // The press lands just inside the slider's left end, and the move follows in a frame of its own,
  // so the slider is already held when the drag begins.
  desktop::PushMouse(window.CanvasToWindow({r.min.x + 2, y}), true);
  window.Step(world, kFrame);
  desktop::PushMouseMove(window.CanvasToWindow({r.min.x + r.size().x * 0.75f, y}));
  window.Step(world, kFrame);
  desktop::PushMouse(window.CanvasToWindow({r.min.x + r.size().x * 0.75f, y}), false);
  window.Step(world, kFrame);
  // 0.75 of the range 0 to 6 is 4.5. The tolerance covers the rounding between window pixels and
  // canvas units.
  EXPECT_NEAR(throttle->value(), 4.5f, 0.1f);  // three quarters of 0 .. 6
}

// Two fingers at once: one holds the brake while the other drags the throttle; lifting the brake finger
// leaves the throttle finger dragging. Finger ids are the system's, not small numbers.
TEST_F(LevelWindowTest, OneFingerHoldsTheBrakeWhileAnotherDragsTheThrottle) {
  Window window(Hidden(800, 480));
  window.Step(world, kFrame);
  const engine::Rect r = throttle->GetComponent<engine::RectTransform>()->rect();
  const glm::vec2 brake = brakeButton->GetComponent<engine::RectTransform>()->rect().center();
  // Turns a fraction of the slider's length into a window position, so 0.5 should read 3 and 0.75
  // should read 4.5.
  const auto at = [&](float t) { return window.CanvasToWindow({r.min.x + r.size().x * t, r.center().y}); };
  const engine::WidgetInput& held = world.widgets();
  // The first id does not fit in 32 bits, so an id cut short on its way would show up here.
  constexpr std::int64_t kBrakeFinger = 0x7f0000001, kThrottleFinger = 42;
  desktop::PushFinger(kBrakeFinger, window.CanvasToWindow(brake), desktop::Touch::Down);
  desktop::PushFinger(kThrottleFinger, at(0.01f), desktop::Touch::Down);
  window.Step(world, kFrame);
  desktop::PushFinger(kThrottleFinger, at(0.5f), desktop::Touch::Move);
  window.Step(world, kFrame);
  EXPECT_NEAR(throttle->value(), 3.0f, 0.1f);
  // Pointer 0 is the mouse; fingers take 1, 2 and so on in the order they touch, whatever their
  // ids are.
  EXPECT_EQ(held.Held(1), brakeButton->GetComponent<engine::Button>());
  EXPECT_EQ(held.Held(2), throttle);
  EXPECT_EQ(held.Held(0), nullptr) << "no mouse made of the fingers";

  desktop::PushFinger(kBrakeFinger, window.CanvasToWindow(brake), desktop::Touch::Up);
  desktop::PushFinger(kThrottleFinger, at(0.75f), desktop::Touch::Move);
  window.Step(world, kFrame);
  // The brake's place is free, but the throttle finger keeps number 2. Were the fingers
  // renumbered, the drag would lose its slider here.
  EXPECT_EQ(held.Held(1), nullptr);
  EXPECT_NEAR(throttle->value(), 4.5f, 0.1f);
  desktop::PushFinger(kThrottleFinger, at(0.75f), desktop::Touch::Up);
  window.Step(world, kFrame);
  EXPECT_EQ(held.Held(2), nullptr);
}

TEST_F(LevelWindowTest, GamepadButtonsAreKeysAndTriggersAreAxes) {
  Window window(Hidden());
  // The push helpers return whether the key or axis exists on a pad, and the last two lines check
  // that they refuse a keyboard key and an unknown axis.
  ASSERT_TRUE(desktop::PushPad(engine::Key::PadNorth, true));
  ASSERT_TRUE(desktop::PushPadAxis("TriggerRight", 1.0f));
  ASSERT_TRUE(desktop::PushPadAxis("TriggerLeft", 0.25f));
  window.Step(world, kFrame);
  // The button reaches the game through the same action bindings as a keyboard key.
  EXPECT_TRUE(Controls::Current().Held(Action::Horn));
  EXPECT_NEAR(engine::Input::GetAxis("TriggerRight"), 1.0f, 1e-4f);
  EXPECT_NEAR(engine::Input::GetAxis("TriggerLeft"), 0.25f, 1e-3f);
  desktop::PushPad(engine::Key::PadNorth, false);
  window.Step(world, kFrame);
  EXPECT_FALSE(Controls::Current().Held(Action::Horn));
  EXPECT_FALSE(desktop::PushPad(engine::Key::W, true));
  EXPECT_FALSE(desktop::PushPadAxis("Wheel", 1));
}

TEST_F(LevelWindowTest, RunsTenSecondsOfGameTimeDrawingEveryFrame) {
  Window window(Hidden());
  SetThrottle(3.0f);
  const glm::vec3 start = cars[0]->Waggon->transform().position();
  const double t0 = world.time().time;
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(window.Step(world, kFrame));
  // 600 steps of 1/60 make 10 seconds. The millisecond of slack is for the sum of steps that
  // floating point cannot hold exactly.
  EXPECT_GE(world.time().time - t0, 10.0 - 1e-3);
  EXPECT_EQ(window.framesDrawn(), 600);
  EXPECT_FLOAT_EQ(window.frameSeconds(), kFrame);
  EXPECT_GT(glm::length(cars[0]->Waggon->transform().position() - start), 20.0f);
  // Sky at the top, the red train in the picture.
  const Picture p = window.Capture();
  const std::uint32_t top = p.At(p.width / 2, 2);
  // Blue has to lead red by more than 40, which tells the sky from the train and from plain grey.
  EXPECT_GT(top & 0xff, ((top >> 16) & 0xff) + 40) << std::hex << top;
  int red = 0;
  for (int y = 0; y < p.height; y += 2)
    for (int x = 0; x < p.width; x += 2) {
      const std::uint32_t c = p.At(x, y);
      // The train's colour is about 204 red and 38 green, and 204 is above 2 * 38 + 40 = 116. The
      // grass has more green than red, so it cannot pass in any light that keeps its hue.
      if (((c >> 16) & 0xff) > 2 * ((c >> 8) & 0xff) + 40) ++red;
    }
  // Every second pixel both ways makes 230400 samples, so this asks for a little under one percent
  // of the picture.
  EXPECT_GT(red, 2000);
  Keep(window, "level");
}

TEST_F(LevelWindowTest, FocusLossPausesTheRunningLevelAndLetsGoOfHeldKeys) {
  Window window(Hidden());
  // The pause applies to a running level, so the state is set by hand here.
  GameManager::Instance()->mainstate = MainStates::GAME;
  int lost = 0;
  window.onFocusLost = [&] { ++lost; };
  desktop::PushKey(engine::Key::Space, true);
  window.Step(world, kFrame);
  ASSERT_TRUE(Controls::Current().Held(Action::Brake));
  desktop::PushFocusLost();
  // A single step has to do three things: call the hook, release the held keys and pause the
  // level.
  window.Step(world, kFrame);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(Controls::Current().Held(Action::Brake));  // its release went to another window
  EXPECT_EQ(GameManager::Instance()->mainstate, MainStates::PAUSE);
  // Not in a level: the state is left alone.
  GameManager::Instance()->mainstate = MainStates::MENU;
  desktop::PushFocusLost();
  window.Step(world, kFrame);
  EXPECT_EQ(GameManager::Instance()->mainstate, MainStates::MENU);
}


// Level 3 driven flat out meets its crossing train: the frame a quarter of a second after the crash shows
// the explosion's hot colours in the middle of the picture, from the chase view, before the game-over panel.
TEST(CrashWindowTest, TheChaseViewShowsTheExplosion) {
  SA_NEED_DISPLAY();
  ResetSharedState();
  static const content::GameplayLevels levels = content::LoadLevels(content::LevelsFolder());
  engine::World world;
  world.BuildNow([&](engine::World& w) { content::BuildGameplayScene(w, levels, {3, 1}); });
  Window window(Hidden());
  auto& throttle = *world.Find(content::kHudName)->transform().Find(content::kThrottleName)->gameObject().GetComponent<engine::Slider>();
  // -1 means no blast yet. It becomes 0 on the frame the blast is first found and then counts
  // frames, 15 of them being a quarter of a second.
  int sinceBlast = -1;
  // Gives up after 14400 frames, 240 seconds of game time, so a train that does not crash ends in
  // a failure and not in an endless loop.
  for (int frame = 0; frame < 60 * 240 && sinceBlast < 15; ++frame) {
    if (frame == 60 * 9) world.input().DragSlider(throttle, 5.0f);
    ASSERT_TRUE(window.Step(world, kFrame));
    // Once begun, the count goes on even if the blast object is already gone.
    if (sinceBlast >= 0 || world.Find("Blast(Clone)")) ++sinceBlast;
  }
  ASSERT_EQ(sinceBlast, 15) << "no crash";
  // Checked before the picture is read, because the game-over panel would cover the explosion.
  EXPECT_NE(GameManager::Instance()->mainstate, MainStates::GAMEOVER);
  const Picture p = window.Capture();
  int hot = 0;
  // Looks at the middle half of the width and the middle three fifths of the height, leaving out
  // most of the HUD and the sky near the edges.
  for (int y = p.height / 5; y < p.height * 4 / 5; y += 2)
    for (int x = p.width / 4; x < p.width * 3 / 4; x += 2) {
      const std::uint32_t c = p.At(x, y);
      const int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
      // Each match adds one. Low blue with high red shuts out white and grey, and the floor on
      // green shuts out the pure red of the train.
      hot += r > 200 && g > 60 && b < 90;  // fire yellow to orange
    }
  EXPECT_GT(hot, 150);
  Keep(window, "crash");
  ResetSharedState();
}

}  // namespace
