// The desktop window: an SDL window with an OpenGL 3.3 core context, the renderer and canvas on it, the
// input it feeds the world (keys, mouse and touch, game controllers) and the sound it plays. Nothing here
// names SDL or GL types, so the game may see it.
//
// The mouse is pointer 0 and each finger on a touch screen a pointer of its own, so one finger can hold
// the brake while another drags the throttle. Every frame is drawn into an offscreen framebuffer of the window's pixel size and then
// shown, so a hidden window renders the same pictures and a screenshot is the frame as the player sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "render/HostOverlay.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Input.h"

namespace desktop {

struct WindowSettings {
  int width = 1280, height = 720;
  bool hidden = false;      // offscreen: never shown
  bool soundDevice = true;  // open a sound device (none is fine: the game stays silent)
  bool vsync = true;        // wait for the display's refresh when showing a frame
  // An OpenGL ES 3.0 context instead of 3.3 core: what the page's WebGL 2 offers, to draw with it here.
  bool gles = false;
  // Multisampling of the frame (0: none; the driver's maximum at most); -1: 4 on a GPU, none in a
  // software renderer, where it would double the frame time and add some 30 MB.
  int samples = -1;
  std::filesystem::path audioOut;  // also write the mix to this WAV file
  std::filesystem::path font;      // empty: the default font
  std::string title = "Six Aboard";
  // Keys that click the button the keyboard focus is on; the program sets the player's binding.
  std::vector<engine::Key> confirmKeys{engine::Key::Enter};
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;        // top row first
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB, y from the top
};

class Window {
 public:
  // Throws std::runtime_error naming what could not be set up (display, GL context, font).
  explicit Window(WindowSettings settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the pending window events, runs one frame of `world` (the measured time capped at 0.1 s when
  // `dt` is negative), draws it and mixes its sound. False once the window has been asked to close.
  bool Step(engine::World& world, float dt = -1.0f);
  bool closeRequested() const;
  std::int64_t framesDrawn() const;
  // Draw calls of the last frame's 3D scene (what was not left out as unseen).
  int sceneDrawCalls() const;
  // Real seconds the last Step ran the world by (after the cap), for things that count real time.
  float frameSeconds() const;

  // The last frame drawn.
  Picture Capture() const;
  // Writes the last frame as PNG; false (with the reason in `error`) when it cannot.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

  // Window point (y down, in window coordinates) of a canvas point, for clicking on a widget.
  glm::vec2 CanvasToWindow(glm::vec2 canvas) const;
  glm::ivec2 size() const;
  void Resize(int width, int height);
  std::string glRenderer() const;

  // Called on focus loss after the world's application events have told the game (tests see it happen).
  std::function<void()> onFocusLost;
  // The host's share panel and toast, read every frame; while the panel is open its buttons (and Esc, as
  // its close) take the pointer and the key from the game.
  std::function<render::HostOverlay()> hostOverlay;
  std::function<void()> onCopyShareLink, onCloseShare;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Events put on the window's own queue, as the system would deliver them.
// `fromTouch`: as the system makes a mouse button of a finger, which the window leaves to the finger.
void PushMouse(glm::vec2 windowPoint, bool down, bool fromTouch = false);
void PushMouseMove(glm::vec2 windowPoint);
// A finger (any id the system might give) touching, moving on or leaving the window at a window point.
enum class Touch { Down, Move, Up };
void PushFinger(std::int64_t finger, glm::vec2 windowPoint, Touch phase);
void PushKey(engine::Key key, bool down);
// A game controller's button (engine::Key::Pad...) or axis by the name the world knows it ("TriggerRight",
// "LeftStickX", ...), -1 .. 1; false for a key or name no controller has.
bool PushPad(engine::Key button, bool down);
bool PushPadAxis(const std::string& axis, float value);
void PushFocusLost();
// The system clipboard, for the share panel's copy button.
void SetClipboard(const std::string& text);
void PushQuit();

}  // namespace desktop
