/*
 * Opens an SDL window with a GL context and sound, and carries one frame at a time through it.
 * Step takes the host's overlay, turns queued SDL events into calls on the frontend input and the
 * world, then draws and mixes inside the world's frame and shows the result. SDL, the context and
 * the devices belong to Impl, whose destructor also cleans up after a constructor that threw. The
 * Push functions put events on the same SDL queue, so they take effect when the next Step polls
 * it, through the same handlers as real input.
 */
#include "desktop/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

#include "render/FramePainter.h"
#include "render/FrontendInput.h"
#include "render/Mixer.h"
#include "render/Synth.h"
#include "render/WavWriter.h"
#include "platform/engine/Assert.h"
#include "platform/engine/World.h"

namespace desktop {

using namespace render;  // the GL layer the window draws with

namespace {
using engine::Key;

// SDL is started and stopped with the window, so there is one at a time.
bool g_windowOpen = false;

// Searched in order from both sides, so for a key listed twice the first row decides what
// ScancodeOf gives back: Enter becomes RETURN rather than KP_ENTER, and Escape becomes ESCAPE
// rather than AC_BACK.
constexpr std::pair<SDL_Scancode, Key> kKeys[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape},  {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},    {SDL_SCANCODE_TAB, Key::Tab},      {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},      {SDL_SCANCODE_RIGHT, Key::Right},
};

// Letters and the digits 1 to 9 are mapped by offset, which needs Key to keep A to Z and Digit1 to
// Digit9 consecutive and in SDL's order. For example, SDL_SCANCODE_C is 2 past A and gives the Key
// 2 past Key::A.
std::optional<Key> KeyOf(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
  // SDL places 0 after 9, so it does not fit the offset rule above.
  if (s == SDL_SCANCODE_0) return Key::Digit0;
  for (const auto& [code, key] : kKeys)
    if (code == s) return key;
  return std::nullopt;
}

// The reverse of KeyOf, for making key events. A key without a keyboard scancode, such as a pad
// button, gives SDL_SCANCODE_UNKNOWN, which KeyOf maps to nothing, so an event made from it is
// ignored.
SDL_Scancode ScancodeOf(Key k) {
  const int i = static_cast<int>(k);
  if (k >= Key::A && k <= Key::Z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (i - static_cast<int>(Key::A)));
  if (k >= Key::Digit1 && k <= Key::Digit9)
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (i - static_cast<int>(Key::Digit1)));
  if (k == Key::Digit0) return SDL_SCANCODE_0;
  for (const auto& [code, key] : kKeys)
    if (key == k) return code;
  return SDL_SCANCODE_UNKNOWN;
}

// HandleEvents reads this mapping forwards and PushPad searches it backwards, so a button added
// here works for real and for pushed events. Buttons not listed are dropped.
std::optional<Key> PadKeyOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::PadSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::PadEast;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::PadWest;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::PadNorth;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::PadRight;
    default:
      return std::nullopt;
  }
}

// The names under which the world's input stores the axes; PushPadAxis looks its argument up here
// too. Null marks an axis that is not passed on, so callers test for it before using the name.
const char* AxisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "LeftStickX";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "LeftStickY";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "RightStickX";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "RightStickY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "TriggerLeft";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "TriggerRight";
    default:
      return nullptr;
  }
}

// A little red engine on the track, drawn here so no image file ships.
void SetIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  auto* px = static_cast<Uint32*>(icon->pixels);
  // SDL gives the pitch in bytes, while px steps in 4-byte pixels.
  const int pitch = icon->pitch / 4;
  // Fills from x0, y0 up to but not including x1, y1, without clipping: the corners must stay
  // within 0 to 32, or it writes outside the surface. Later rectangles cover earlier ones, so the
  // cab comes before its window and the rail before the wheels.
  auto fill = [&](int x0, int y0, int x1, int y1, Uint8 r, Uint8 g, Uint8 b) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) px[y * pitch + x] = SDL_MapRGBA(icon->format, r, g, b, 255);
  };
  // Starts from full transparency, so what no rectangle covers shows through.
  SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
  fill(3, 12, 22, 24, 210, 40, 30);    // boiler
  fill(18, 6, 29, 24, 180, 30, 25);    // cab
  fill(20, 9, 27, 14, 170, 220, 255);  // window
  fill(6, 6, 10, 12, 40, 40, 45);      // chimney
  fill(2, 26, 30, 28, 90, 90, 95);     // rail
  fill(6, 23, 12, 29, 30, 30, 30);     // wheels
  fill(20, 23, 26, 29, 30, 30, 30);
  // SDL makes its own copy of the icon, so the surface can be freed straight after.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Standard error goes nowhere while one of these lives.
class QuietStderr {
 public:
  QuietStderr() {
    // Text buffered before the switch still belongs on the real standard error; the destructor
    // flushes for the opposite reason, so that text buffered during the silence is not printed
    // after it.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the old descriptor was saved, since otherwise there would be nothing to
    // restore it from. After dup2 the descriptor from open is no longer needed.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Reads SDL's last error, so call it straight after the failing call, before another SDL call can
// replace the message.
void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

void Push(SDL_Event& e) {
  // A negative result is an error; 0 means an event filter dropped the event, which is not
  // reported.
  if (SDL_PushEvent(&e) < 0) std::cerr << "six-aboard: cannot queue an event: " << SDL_GetError() << "\n";
}
}  // namespace

std::uint32_t Picture::At(int x, int y) const {
  SA_ASSERT(x >= 0 && y >= 0 && x < width && y < height, "Picture::At: outside the picture");
  // Rows follow each other without padding, 4 bytes a pixel: in a picture 10 wide, x 3, y 2 starts
  // at byte (2 * 10 + 3) * 4 = 92. Widening before the multiplication keeps a large picture from
  // overflowing int. The alpha byte is left out of the result.
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return (std::uint32_t(rgba[i]) << 16) | (std::uint32_t(rgba[i + 1]) << 8) | rgba[i + 2];
}

struct Window::Impl {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_AudioDeviceID audio = 0;
  std::vector<SDL_GameController*> pads;
  std::unique_ptr<FramePainter> frame;
  Synth synth;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<WavWriter> wav;
  std::vector<float> samples;
  FrontendInput in;
  // SDL's finger ids and the pointer each drives; the mouse is pointer 0, fingers take the lowest free
  // number from 1.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  // Set by a quit event or by the world's own quit request and not cleared again, so each later
  // Step returns false without running a frame.
  bool closing = false;
  bool keepAwake = true;  // SDL keeps the screen saver off by default
  std::int64_t frames = 0;
  // Performance counter reading at the last Step, from which the next measured dt is taken.
  Uint64 lastTick = 0;
  double realTime = 0;
  float lastDt = 0;

  // Also runs when the constructor gave up half-way, so a failed start leaves nothing open.
  ~Impl() {
    // The order matters: the painter goes while its GL context still exists, the context before
    // its window, and SDL_Quit after everything SDL handed out. Members are destroyed after this
    // body, which is why frame is reset by hand. The flag is cleared last, letting another Window
    // be made.
    if (wav) wav->Close();
    if (audio) SDL_CloseAudioDevice(audio);
    frame.reset();
    for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    g_windowOpen = false;
  }

  // SDL's window points have y down and the canvas fit takes y up, so y is flipped first: in a
  // window 720 high, y 20 becomes 700. It uses the window size rather than the drawable size
  // because mouse events come in window coordinates, which differ from pixels on a high-DPI
  // display.
  glm::vec2 WindowToCanvas(glm::vec2 p) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const CanvasFit fit = CanvasFit::For(glm::vec2(w, h));
    const glm::vec2 yUp(p.x, static_cast<float>(h) - p.y);
    return fit.ToCanvas(yUp);
  }

  // A known finger keeps its number; an unknown one gets a number only on touching down, and
  // otherwise -1, which the caller ignores. So fingers still resting on the screen after a focus
  // loss cleared the list do nothing until they touch again. If pointers 1 and 2 are held and 1
  // lifts, the next finger becomes 1.
  int PointerOf(SDL_FingerID finger, bool down) {
    for (const auto& [f, pointer] : fingers)
      if (f == finger) return pointer;
    if (!down) return -1;
    int pointer = 1;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == pointer; })) ++pointer;
    fingers.emplace_back(finger, pointer);
    return pointer;
  }

  // SDL reports touches as fractions of the window, 0 to 1, so they are scaled to window points
  // first.
  glm::vec2 FingerToCanvas(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return WindowToCanvas(glm::vec2(x * static_cast<float>(w), y * static_cast<float>(h)));
  }

  void HandleEvents(engine::World& world, const std::function<void()>& focusLost) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          closing = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Forgets the fingers, whose lifting may not be reported while the window is in the
            // background; a stale entry would keep its pointer number taken.
            fingers.clear();
            in.FocusChanged(world, false);
            if (focusLost) focusLost();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            in.FocusChanged(world, true);
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // Auto-repeat is dropped, so a held key reaches the world as one press and one release.
          if (e.key.repeat) break;
          if (auto k = KeyOf(e.key.keysym.scancode)) in.Key(world, *k, e.type == SDL_KEYDOWN);
          break;
        // A finger arrives as itself; the mouse events SDL makes of it would press twice.
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            in.PointerDown(world, 0, WindowToCanvas(glm::vec2(e.button.x, e.button.y)));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            in.PointerMove(world, 0, WindowToCanvas(glm::vec2(e.motion.x, e.motion.y)));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            in.PointerUp(world, 0, WindowToCanvas(glm::vec2(e.button.x, e.button.y)));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const int pointer = PointerOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (pointer < 0) break;
          const glm::vec2 at = FingerToCanvas(e.tfinger.x, e.tfinger.y);
          if (e.type == SDL_FINGERDOWN) {
            in.PointerDown(world, pointer, at);
          } else if (e.type == SDL_FINGERMOTION) {
            in.PointerMove(world, pointer, at);
          } else {
            in.PointerUp(world, pointer, at);
            // The number is freed after the release has been passed on, and may then go to the
            // next finger.
            std::erase_if(fingers, [&](const auto& f) { return f.second == pointer; });
          }
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
          // Here `which` is a device index, while in the removal event it is an instance id; that
          // is why removal compares joystick instance ids. SDL also sends this event for
          // controllers already plugged in at the start. One that cannot be opened is skipped.
          if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          std::erase_if(pads, [&](SDL_GameController* pad) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
            // Closed inside the predicate, while the handle is still at hand; returning true then
            // drops it from the list.
            SDL_GameControllerClose(pad);
            return true;
          });
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (auto k = PadKeyOf(e.cbutton.button)) in.Key(world, *k, e.type == SDL_CONTROLLERBUTTONDOWN);
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (const char* name = AxisName(e.caxis.axis))
            world.input().SetAxis(name, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f));
          break;
        default:
          break;
      }
    }
  }

  void Draw(engine::World& world) {
    int w = 0, h = 0;
    // The size in pixels, which on a high-DPI display is larger than the window size used for
    // input. It is read every frame, so a resize needs no handling of its own.
    SDL_GL_GetDrawableSize(window, &w, &h);
    frame->Draw(world, w, h, realTime, in.Look(), in.overlay);
    // Handed to the input after drawing, so the next Step's events work with the view from the
    // frame the player last saw.
    in.advertView = frame->advertView();
    ++frames;
  }

  void Present() {
    if (settings.hidden) {
      // Nothing swaps a hidden window, so nothing would make the driver finish its frames: unfinished ones
      // pile up (a megabyte a frame in the software renderer).
      glFinish();
      return;
    }
    frame->Present();
    SDL_GL_SwapWindow(window);
  }

  void Sound(engine::World& world, float dt) {
    samples.clear();
    mixer->Mix(world, dt, samples);
    // The file gets every frame's mix, including those the device queue below has no room for, so
    // it has no gaps from slow frames.
    if (wav) wav->Write(samples);
    // Keep at most a quarter second queued: a slow frame drops sound instead of lagging behind.
    if (audio && SDL_GetQueuedAudioSize(audio) < kSampleRate * sizeof(float) / 4)
      SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  }
};

Window::Window(WindowSettings settings) {
  // Checked before Impl exists: destroying a second Impl would call SDL_Quit under the window that
  // is already open.
  SA_ASSERT(!g_windowOpen, "Window: one window at a time");
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.settings = std::move(settings);
  m.in.confirmKeys = m.settings.confirmKeys;
  // Fingers come as finger events: no mouse made of them, and no touches made of the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A throw from here on still destroys impl_, so Impl's destructor closes what was opened so far.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot start the video system (is there a display?)");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::cerr << "six-aboard: no game controllers: " << SDL_GetError() << "\n";
  g_windowOpen = true;
  // The GL attributes must be set before the window is created, as SDL picks the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, m.settings.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      m.settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= m.settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  m.window = SDL_CreateWindow(m.settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              m.settings.width, m.settings.height, flags);
  if (!m.window) Fail("cannot open the window");
  SDL_SetWindowMinimumSize(m.window, 320, 180);
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context) Fail(m.settings.gles ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(m.window, m.context);
  // Needs the context to be current. A hidden window does not wait for the display, so it runs as
  // fast as it can draw.
  SDL_GL_SetSwapInterval(m.settings.hidden || !m.settings.vsync ? 0 : 1);

  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                        name.find("Software") != std::string::npos;
  // Only a negative setting is replaced; an explicit count, 0 included, is kept even on a software
  // renderer.
  if (m.settings.samples < 0) m.settings.samples = software ? 0 : 4;
  // A software renderer's frame is most of its time: it affords a coarser shadow map and one layer of cloud.
  render::SceneQuality quality;
  if (software) quality = {.shadowSize = 512, .cloudLayers = 1};
  std::unique_ptr<Font> font;
  try {
    font = std::make_unique<Font>(m.settings.font.empty() ? std::filesystem::path(kDefaultFontPath) : m.settings.font);
  } catch (const std::runtime_error& e) {
    // The hint about installing a package fits the default font alone; for a font the caller
    // chose, the original error goes out unchanged.
    if (!m.settings.font.empty()) throw;
    throw std::runtime_error(std::string(e.what()) + " (scripts/setup installs it: fonts-dejavu-core)");
  }
  SetIcon(m.window);
  // Made after the context is current, and after the sample count has been settled above.
  m.frame = std::make_unique<FramePainter>(std::move(font), m.settings.samples, quality);
  m.mixer = std::make_unique<Mixer>(m.synth);
  if (!m.settings.audioOut.empty()) {
    m.wav = std::make_unique<WavWriter>(m.settings.audioOut, kSampleRate);
    if (!m.wav->ok()) throw std::runtime_error("cannot write the sound file " + m.settings.audioOut.string());
  }
  if (m.settings.soundDevice) {
    {
      // The sound libraries tell the terminal about every device they try; the player needs one line.
      QuietStderr quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        // With no changes allowed, SDL converts to whatever the hardware takes, so the queue
        // accepts mono floats at kSampleRate and `have` needs no check. No callback is set, so
        // Sound queues the samples itself.
        m.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // SDL opens audio devices paused.
        if (m.audio) SDL_PauseAudioDevice(m.audio, 0);
      }
    }
    // Stands outside the block above, so standard error is back before this line is printed.
    if (!m.audio) std::cerr << "six-aboard: no sound device, so sound is off (" << SDL_GetError() << ")\n";
  }
  // Taken last, so the time spent on setup does not count towards the first measured frame.
  m.lastTick = SDL_GetPerformanceCounter();
}

Window::~Window() = default;

bool Window::Step(engine::World& world, float dt) {
  // NaN would pass the test for a negative dt below and stay in realTime for good.
  SA_ASSERT(!std::isnan(dt), "Window::Step: dt is NaN");
  Impl& m = *impl_;
  // Refreshed before the events are handled, so a click is judged against the overlay and
  // callbacks of this Step.
  m.in.overlay = hostOverlay ? hostOverlay() : HostOverlay{};
  m.in.onCopyShareLink = onCopyShareLink;
  m.in.onCloseShare = onCloseShare;
  m.HandleEvents(world, onFocusLost);
  if (m.closing) return false;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (dt < 0)
    dt = std::min(0.1f, static_cast<float>(static_cast<double>(now - m.lastTick) / SDL_GetPerformanceFrequency()));
  // Updated even when the caller gave dt, so a later measured Step counts from this one. After a 2
  // s stall a measured dt is 0.1, and the rest of the time is dropped.
  m.lastTick = now;
  m.lastDt = dt;
  m.realTime += dt;
  // One-shots last only until the end of the frame, so the mix is made inside it.
  world.Frame(dt, [&] {
    m.Draw(world);
    m.Sound(world, dt);
  });
  m.Present();
  // The game's sleep timeout: "never" keeps the screen saver away, any timeout lets the system decide.
  if (const bool keepAwake = world.sleepTimeout < 0; keepAwake != m.keepAwake) {
    m.keepAwake = keepAwake;
    if (keepAwake)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  // The frame in which the game asks to quit has been drawn and shown by now; a quit event, by
  // contrast, returns above before a frame runs.
  if (world.quitRequested()) m.closing = true;
  // A minimised window shows nothing and may not wait for the display: do not spin.
  if (SDL_GetWindowFlags(m.window) & SDL_WINDOW_MINIMIZED) SDL_Delay(15);
  return !m.closing;
}

bool Window::closeRequested() const { return impl_->closing; }
std::int64_t Window::framesDrawn() const { return impl_->frames; }
int Window::sceneDrawCalls() const { return impl_->frame ? impl_->frame->sceneDrawCalls() : 0; }
float Window::frameSeconds() const { return impl_->lastDt; }

Picture Window::Capture() const {
  const FramePainter& f = *impl_->frame;
  Picture p;
  p.rgba = f.ReadPixels();
  // Empty pixels leave width and height at 0, which SavePng reports as no frame drawn.
  if (p.rgba.empty()) return p;
  p.width = f.width();
  p.height = f.height();
  return p;
}

bool Window::SavePng(const std::filesystem::path& file, std::string& error) const {
  const Picture p = Capture();
  if (p.rgba.empty()) {
    error = "no frame has been drawn";
    return false;
  }
  // 4 channels and a row stride of width * 4 bytes, matching the unpadded rows Picture::At reads.
  if (!stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The inverse of WindowToCanvas: the fit gives y up, and the flip turns it back to y down.
glm::vec2 Window::CanvasToWindow(glm::vec2 canvas) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  const glm::vec2 p = CanvasFit::For(glm::vec2(w, h)).ToPixels(canvas);
  return glm::vec2(p.x, static_cast<float>(h) - p.y);
}

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

std::string Window::glRenderer() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "?";
}

void PushMouse(glm::vec2 p, bool down, bool fromTouch) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  // The touch mouse id makes HandleEvents skip the event, as it does for a real mouse event made
  // from a finger.
  e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(p.x);
  e.button.y = static_cast<Sint32>(p.y);
  Push(e);
}

void PushMouseMove(glm::vec2 p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(p.x);
  e.motion.y = static_cast<Sint32>(p.y);
  Push(e);
}

void PushFinger(std::int64_t finger, glm::vec2 p, Touch phase) {
  int w = 0, h = 0;
  // This is not a member of Window, so it finds the window through the current GL context. With no
  // window the size stays 0 and the position becomes 0 instead of a division by zero.
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GetWindowSize(window, &w, &h);
  SDL_Event e{};
  e.type = phase == Touch::Down ? SDL_FINGERDOWN : phase == Touch::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.fingerId = finger;
  // Turned into the fraction SDL uses: x 320 in a window 1280 wide gives 0.25, which
  // FingerToCanvas multiplies back to 320.
  e.tfinger.x = w > 0 ? p.x / static_cast<float>(w) : 0;
  e.tfinger.y = h > 0 ? p.y / static_cast<float>(h) : 0;
  e.tfinger.pressure = phase == Touch::Up ? 0 : 1;
  Push(e);
}

void PushKey(engine::Key key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = ScancodeOf(key);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  Push(e);
}

bool PushPad(engine::Key button, bool down) {
  for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    // An unmapped button yields an empty optional, which differs from every Key, so it is passed
    // over.
    if (PadKeyOf(b) != button) continue;
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
    return true;
  }
  return false;
}

bool PushPadAxis(const std::string& axis, float value) {
  for (Uint8 a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    if (!AxisName(a) || axis != AxisName(a)) continue;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    // The clamp keeps the value within Sint16: 2.0 is sent as 32767, which HandleEvents divides
    // back to 1.0.
    e.caxis.value = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    Push(e);
    return true;
  }
  return false;
}

void SetClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) std::cerr << "six-aboard: cannot copy: " << SDL_GetError() << "\n";
}

void PushFocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
}

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

}  // namespace desktop
