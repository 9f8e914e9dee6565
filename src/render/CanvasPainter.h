// Draws every enabled canvas over the 3D view, lowest sort order first, each in hierarchy order: images
// as filled rects with rounded corners and a soft shadow where they ask for them (the sprite "wheel" as a
// disc of eight sectors turned with its object, "circle" or "disc" as a disc, an icon as its symbol),
// text in the UI font laid out by Font::LayOut (wrapped and shrunk to its rect), sliders (a track, the
// fill to the value and a knob over the slider's own rect) and the looks of buttons (darker and lower
// while pressed, greyed when not interactable, ringed when the keyboard's focus is on them). Edges are
// feathered over a pixel. The 1280 x 720 reference canvas is scaled to the window with its aspect kept
// and centred.
#pragma once

#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Font.h"
#include "render/HostOverlay.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/UI.h"

namespace render {

// Where the reference canvas lies in a window or framebuffer of `size` pixels.
struct CanvasFit {
  float scale = 1;
  glm::vec2 offset{0.0f};
  // In the header: the page maps its pointers with it before anything is drawn.
  static CanvasFit For(glm::vec2 size) {
    CanvasFit f;
    f.scale = std::min(size.x / engine::kReferenceCanvas.x, size.y / engine::kReferenceCanvas.y);
    if (!(f.scale > 0)) f.scale = 1;
    f.offset = (size - engine::kReferenceCanvas * f.scale) * 0.5f;
    return f;
  }
  glm::vec2 ToPixels(glm::vec2 canvas) const { return offset + canvas * scale; }
  glm::vec2 ToCanvas(glm::vec2 pixels) const { return (pixels - offset) / scale; }
};

// The pointer and the keyboard focus as the window sees them, for the pressed and focused looks.
struct WidgetLook {
  bool held = false;
  glm::vec2 pressedAt{0.0f}, at{0.0f};  // canvas space
  const engine::Button* focused = nullptr;
};

class CanvasPainter {
 public:
  explicit CanvasPainter(Font& font);  // needs a current GL context
  ~CanvasPainter();
  CanvasPainter(const CanvasPainter&) = delete;
  CanvasPainter& operator=(const CanvasPainter&) = delete;

  void Draw(engine::World& world, int width, int height, const WidgetLook& look);
  // The host's share panel (over a dimmed canvas) and toast, on top of everything.
  void Overlay(const HostOverlay& overlay, int width, int height, const WidgetLook& look);

  // For other layers drawn over the canvas (the adverts): between Begin and End, rects and text in canvas
  // units (y up; a rect may reach past the canvas into the window's margins).
  void Begin(int width, int height);
  void End();
  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void Label(const engine::Text& text, glm::vec2 min, glm::vec2 max, float alphaScale);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void Flush();
  void UseTexture(unsigned texture);
  // Shapes take canvas coordinates; the polygon helpers take window pixels.
  void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, float feather = 1.0f);
  void RoundedOutline(glm::vec2 min, glm::vec2 max, float radius, float thickness, glm::vec4 color);
  void Shadow(glm::vec2 min, glm::vec2 max, float radius, float drop, float alpha);
  // A disc filling the rect's inscribed circle, in `sectors` alternating shades, turned by `turn` radians.
  void Disc(const engine::Rect& r, glm::vec4 color, int sectors, float turn);
  void Icon(const std::string& name, const engine::Rect& r, glm::vec4 color);
  void Vertex2(glm::vec2 pixel, glm::vec4 color);
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color);
  // A convex outline (pixels, counter-clockwise) filled, with a fringe fading to nothing `feather` wide.
  void Convex(const std::vector<glm::vec2>& outline, glm::vec4 color, float feather);
  void Arc(glm::vec2 centre, float r0, float r1, float a0, float a1, glm::vec4 color);  // pixels, radians
  unsigned AtlasTexture(const FontAtlas& atlas);

  Font* font_;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0, texture_ = 0;
  int uViewport_ = -1;
  std::map<int, unsigned> atlasTextures_;
  std::vector<Vertex> batch_;
  CanvasFit fit_;
};

}  // namespace render
