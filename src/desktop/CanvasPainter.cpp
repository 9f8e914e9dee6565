/*
 * Draws the canvases' widgets, and the host's share panel and toast, as coloured triangles in one
 * OpenGL program. Draw and Overlay each open a pass with Begin, which sets the canvas-to-pixel fit
 * and the GL state, and close it with End. In between, Rect, Disc and Label turn canvas units into
 * pixel vertices and append them to a shared batch. The batch holds vertices for one texture at a
 * time: UseTexture flushes it when the texture changes, and End flushes what is left. Depth
 * testing is off, so whatever is added later lies on top.
 */
#include "desktop/CanvasPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "desktop/GlProgram.h"
#include "platform/engine/World.h"

namespace desktop {

namespace {
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Maps pixels to clip space with y upwards from the bottom left: in a viewport 800 wide, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rects and discs sample a white texel, which leaves the vertex colour as it is; glyphs sample
// white with coverage in alpha, which scales only the opacity.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Walks one canvas's tree; a canvas nested inside is drawn on its own turn.
template <class F>
void Walk(engine::GameObject& o, const engine::GameObject& root, F&& visit) {
  // An inactive object hides its whole subtree, since the children are never reached.
  if (!o.activeInHierarchy()) return;
  // The root carries a Canvas itself, so without the first test the walk would stop at once.
  if (&o != &root && o.GetComponent<engine::Canvas>()) return;
  visit(o);
  // Children come after their parent and so are painted over it.
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), root, visit);
}
}  // namespace

// Fits the reference canvas whole into the window, keeping its proportions, and centres it. A
// window as high as the reference but twice as wide gets scale 1 and an x offset of half the
// reference width.
CanvasFit CanvasFit::For(vec2 size) {
  CanvasFit f;
  f.scale = std::min(size.x / engine::kReferenceCanvas.x, size.y / engine::kReferenceCanvas.y);
  // Catches a zero-sized window, and NaN too, because the comparison is negated.
  if (!(f.scale > 0)) f.scale = 1;
  f.offset = (size - engine::kReferenceCanvas * f.scale) * 0.5f;
  return f;
}

// Needs a current GL context. The font is kept by pointer, so it must outlive the painter.
CanvasPainter::CanvasPainter(Font& font) : font_(&font) {
  program_ = BuildProgram(kVertex, kFragment);
  uViewport_ = glGetUniformLocation(program_, "uViewport");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The attribute offsets below count floats in Vertex: two of position, two of texture
  // coordinates, then four of colour. Changing that struct means changing these and every vertex
  // initialiser.
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The GL context must still be current here, as the deletes act on its objects.
CanvasPainter::~CanvasPainter() {
  for (auto& [size, t] : atlasTextures_) glDeleteTextures(1, &t);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

// Uploads the atlas on first use of a pixel size and returns the stored texture afterwards. The
// binding it changes does not upset the batch, because Flush binds its own texture.
unsigned CanvasPainter::AtlasTexture(const FontAtlas& atlas) {
  // A new map entry starts at 0, which glGenTextures never hands out, so 0 means not uploaded yet.
  unsigned& t = atlasTextures_[atlas.pixelSize];
  if (t) return t;
  // White with the coverage as alpha, so one shader draws rects and text.
  std::vector<unsigned char> rgba(atlas.alpha.size() * 4, 255);
  for (std::size_t i = 0; i < atlas.alpha.size(); ++i) rgba[4 * i + 3] = atlas.alpha[i];
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Uploads and draws the batch with the current texture, then empties it. The program and vertex
// array must already be bound, as Begin does.
void CanvasPainter::Flush() {
  if (batch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the buffer's storage but keeps its name, so the attribute pointers recorded in the
  // vertex array stay valid.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
}

void CanvasPainter::UseTexture(unsigned texture) {
  if (texture == texture_) return;
  // Must come before texture_ changes, or the waiting vertices would be drawn with the new
  // texture.
  Flush();
  texture_ = texture;
}

// Takes corners in canvas units. Fully transparent, empty or inverted rects are dropped, which
// callers such as the slider fill at zero rely on.
void CanvasPainter::Rect(vec2 min, vec2 max, vec4 c) {
  if (c.a <= 0 || max.x <= min.x || max.y <= min.y) return;
  UseTexture(white_);
  const vec2 a = fit_.ToPixels(min), b = fit_.ToPixels(max);
  const Vertex v[6] = {{a.x, a.y, 0, 0, c.r, c.g, c.b, c.a}, {b.x, a.y, 0, 0, c.r, c.g, c.b, c.a},
                       {b.x, b.y, 0, 0, c.r, c.g, c.b, c.a}, {a.x, a.y, 0, 0, c.r, c.g, c.b, c.a},
                       {b.x, b.y, 0, 0, c.r, c.g, c.b, c.a}, {a.x, b.y, 0, 0, c.r, c.g, c.b, c.a}};
  batch_.insert(batch_.end(), std::begin(v), std::end(v));
}

// Draws a fan of 64 triangles, in alternating shades when there is more than one sector. `turn` is
// in radians and rotates the pattern, so a wheel is seen to spin.
void CanvasPainter::Disc(const engine::Rect& r, vec4 c, int sectors, float turn) {
  UseTexture(white_);
  const vec2 centre = fit_.ToPixels(r.center());
  const float radius = std::min(r.size().x, r.size().y) * 0.5f * fit_.scale;
  constexpr int kSteps = 64;
  const vec4 light(glm::mix(vec3(c), vec3(1.0f), 0.45f), c.a);
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = turn + 6.2831853f * i / kSteps, a1 = turn + 6.2831853f * (i + 1) / kSteps;
    // Integer division groups the steps into sectors: with 8 sectors, steps 0 to 7 give 0 and take
    // the base colour, 8 to 15 give 1 and take the light one. With 1 sector the result is 0
    // throughout, a plain disc.
    const vec4 k = (i * sectors / kSteps) % 2 ? light : c;
    const vec2 p0 = centre + radius * vec2(std::cos(a0), std::sin(a0));
    const vec2 p1 = centre + radius * vec2(std::cos(a1), std::sin(a1));
    const Vertex v[3] = {{centre.x, centre.y, 0, 0, k.r, k.g, k.b, k.a},
                         {p0.x, p0.y, 0, 0, k.r, k.g, k.b, k.a},
                         {p1.x, p1.y, 0, 0, k.r, k.g, k.b, k.a}};
    batch_.insert(batch_.end(), std::begin(v), std::end(v));
  }
}

// Lays out the text line by line in pixels, with the block centred vertically in the box. Nothing
// is wrapped or clipped, so long text runs past the box.
void CanvasPainter::Label(const engine::Text& text, vec2 min, vec2 max, float alphaScale) {
  if (text.text.empty() || text.fontSize <= 0) return;
  // The glyphs are made at their final pixel size, not stretched: size 28 at scale 1.5 asks for a
  // 42 pixel atlas.
  const FontAtlas& atlas = font_->Atlas(static_cast<int>(std::lround(text.fontSize * fit_.scale)));
  UseTexture(AtlasTexture(atlas));
  const vec4 c(text.color.r, text.color.g, text.color.b, text.color.a * alphaScale);
  const vec2 pmin = fit_.ToPixels(min), pmax = fit_.ToPixels(max);

  // Starts with one line and adds one for each newline, so a trailing newline still counts towards
  // the block's height.
  std::vector<std::vector<unsigned>> lines(1);
  for (unsigned ch : Font::Decode(text.text)) {
    if (ch == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(ch);
  }
  const float lineHeight = (atlas.ascent - atlas.descent) * 1.1f;
  const float block = lineHeight * static_cast<float>(lines.size());
  // With y upwards, the first baseline lies one ascent below the block's top. For ascent 30,
  // descent -10, two lines and a box centred at 100: the line height is 44, the block 88, and the
  // baselines fall at 114 and 70.
  float base = (pmin.y + pmax.y) * 0.5f + block * 0.5f - atlas.ascent;  // first baseline, block centred
  for (const auto& line : lines) {
    float width = 0;
    for (unsigned ch : line) width += atlas.Advance(ch);
    float pen = text.align == engine::Text::Align::Left    ? pmin.x
                : text.align == engine::Text::Align::Right ? pmax.x - width
                                                           : (pmin.x + pmax.x - width) * 0.5f;
    // Whole-pixel positions keep the linear filter from smearing the glyphs.
    pen = std::round(pen);
    const float baseY = std::round(base);
    for (unsigned ch : line) {
      const GlyphQuad q = atlas.Quad(ch, pen, baseY);
      const Vertex v[6] = {{q.x0, q.y0, q.u0, q.v0, c.r, c.g, c.b, c.a}, {q.x1, q.y0, q.u1, q.v0, c.r, c.g, c.b, c.a},
                           {q.x1, q.y1, q.u1, q.v1, c.r, c.g, c.b, c.a}, {q.x0, q.y0, q.u0, q.v0, c.r, c.g, c.b, c.a},
                           {q.x1, q.y1, q.u1, q.v1, c.r, c.g, c.b, c.a}, {q.x0, q.y1, q.u0, q.v1, c.r, c.g, c.b, c.a}};
      batch_.insert(batch_.end(), std::begin(v), std::end(v));
    }
    base -= lineHeight;
  }
}

// Paints every enabled canvas in ascending sortOrder. With none to paint it returns before Begin
// and leaves the GL state alone.
void CanvasPainter::Draw(engine::World& world, int width, int height, const WidgetLook& look) {
  std::vector<engine::Canvas*> canvases;
  for (engine::Canvas* c : world.Active<engine::Canvas>())
    if (c->enabled()) canvases.push_back(c);
  if (canvases.empty()) return;
  // Stable, so canvases with equal sortOrder keep the order the world gave them and do not swap
  // between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });

  Begin(width, height);
  for (engine::Canvas* canvas : canvases) {
    engine::GameObject& root = canvas->gameObject();
    Walk(root, root, [&](engine::GameObject& o) {
      auto* rt = o.GetComponent<engine::RectTransform>();
      // Only this object is skipped; Walk still goes on to its children.
      if (!rt) return;
      const engine::Rect r = rt->rect();
      const auto* button = o.GetComponent<engine::Button>();
      const bool disabled = button && (!button->interactable || !button->enabled());
      // Both the point where the press began and the pointer's present place must be inside, so
      // dragging off the button releases its look and dragging onto it from elsewhere does not
      // press it.
      const bool pressed = button && !disabled && look.held && r.Contains(look.pressedAt) && r.Contains(look.at);
      // A label under a disabled button fades with it.
      const auto* parentButton = o.parent() ? o.parent()->GetComponentInParent<engine::Button>() : nullptr;
      const float fade = disabled || (parentButton && !parentButton->interactable) ? 0.55f : 1.0f;
      // Components paint in the order they are held, so a later one covers an earlier one on the
      // same object.
      for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
          vec4 col = image->color;
          if (pressed) col = vec4(vec3(col) * 0.7f, col.a);
          if (disabled) col = vec4(glm::mix(vec3(col), vec3(0.5f), 0.6f), col.a * 0.8f);
          const float turn = glm::roll(o.transform().rotation());  // about the axis out of the screen
          if (image->sprite == "wheel")
            Disc(r, col, 8, turn);
          else if (image->sprite == "circle" || image->sprite == "disc")
            Disc(r, col, 1, turn);
          else
            Rect(r.min, r.max, col);
        } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
          Label(*text, r.min, r.max, fade);
        } else if (auto* slider = dynamic_cast<engine::Slider*>(c.get())) {
          const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
          const float dim = slider->interactable ? 1.0f : 0.5f;
          const bool horizontal = slider->direction == engine::Slider::Direction::LeftToRight;
          const vec2 size = r.size();
          const float thick = horizontal ? size.y : size.x;
          // Trims 30% from each long side, leaving a track 40% of the slider's thickness: 8 units
          // for a slider 20 thick, under a knob 22 across.
          const vec2 inset = horizontal ? vec2(0, thick * 0.3f) : vec2(thick * 0.3f, 0);
          Rect(r.min + inset, r.max - inset, vec4(0.12f, 0.12f, 0.14f, 0.85f * dim));
          // Keeps the far edge of the cross axis, so subtracting the same inset makes the fill
          // exactly as thick as the track. A vertical slider fills from the bottom up.
          const vec2 end = horizontal ? vec2(r.min.x + size.x * t, r.max.y) : vec2(r.max.x, r.min.y + size.y * t);
          Rect(r.min + inset, end - inset, vec4(0.98f, 0.74f, 0.18f, dim));
          const vec2 knob = horizontal ? vec2(end.x, r.center().y) : vec2(r.center().x, end.y);
          const float k = thick * 0.55f;
          Rect(knob - vec2(k), knob + vec2(k), vec4(0.1f, 0.1f, 0.1f, dim));
          // Leaves a dark border 3 units wide; for a knob too small for that the size turns
          // negative and Rect drops it.
          Rect(knob - vec2(k - 3), knob + vec2(k - 3), vec4(0.96f, 0.96f, 0.96f, dim));
        }
      }
      // The null test matters: without it, every object without a button would match when nothing
      // is focused.
      if (button && button == look.focused) {
        const vec4 ring(1, 1, 1, 0.95f), edge(0.05f, 0.05f, 0.08f, 0.9f);
        // The dark band covers 0 to 7 units outside the button, then the white one covers 2 to 5,
        // leaving 2 units of dark on both sides so the ring shows on light and dark backgrounds.
        for (const auto& [pad, colour] : {std::pair{7.0f, edge}, std::pair{5.0f, ring}}) {
          const vec2 a = r.min - vec2(pad), b = r.max + vec2(pad);
          const float w = pad == 7.0f ? 7.0f : 3.0f;
          Rect(a, {b.x, a.y + w}, colour);
          Rect({a.x, b.y - w}, b, colour);
          Rect(a, {a.x + w, b.y}, colour);
          Rect({b.x - w, a.y}, b, colour);
        }
      }
    });
  }
  End();
}

// Must run before any shape is added, since fit_ decides where the vertices land.
void CanvasPainter::Begin(int width, int height) {
  fit_ = CanvasFit::For(vec2(width, height));
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: half-transparent paint gives
  // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uViewport_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  texture_ = white_;
}

void CanvasPainter::End() {
  // Must come before the vertex array is unbound, as the last draw call still needs it.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// A pass of its own, so it covers the canvases only when called after Draw. With the panel closed
// and no toast it touches no GL state.
void CanvasPainter::Overlay(const HostOverlay& overlay, int width, int height, const WidgetLook& look) {
  if (!overlay.shareOpen && overlay.toast.empty()) return;
  Begin(width, height);
  // Fills a temporary Text so that Label can also serve strings that belong to no object in the
  // world.
  auto text = [&](const std::string& s, int size, const engine::Rect& r, vec4 colour) {
    engine::Text t;
    t.text = s;
    t.fontSize = size;
    t.color = colour;
    Label(t, r.min, r.max, 1.0f);
  };
  const vec4 white(1.0f), soft(0.85f, 0.88f, 0.92f, 1.0f);
  if (overlay.shareOpen) {
    using H = HostOverlay;
    Rect({0, 0}, engine::kReferenceCanvas, vec4(0, 0, 0, 0.55f));
    Rect(H::kPanel.min, H::kPanel.max, vec4(0.13f, 0.16f, 0.22f, 1.0f));
    const float x0 = H::kPanel.min.x + 30, x1 = H::kPanel.max.x - 30;
    text(overlay.shareTitle, 40, {{x0, 460}, {x1, 530}}, white);
    text(overlay.shareSubject, 28, {{x0, 390}, {x1, 440}}, soft);
    text(overlay.shareText, 22, {{x0, 310}, {x1, 380}}, soft);
    for (const auto& [r, label] : {std::pair{H::kCopyButton, "Copy link"}, std::pair{H::kCloseButton, "Close"}}) {
      const bool pressed = look.held && r.Contains(look.pressedAt) && r.Contains(look.at);
      Rect(r.min, r.max, pressed ? vec4(0.62f, 0.45f, 0.1f, 1) : vec4(0.95f, 0.68f, 0.16f, 1));
      text(label, 28, r, vec4(0.1f, 0.1f, 0.1f, 1));
    }
  }
  // Comes after the panel, so a toast shown while the panel is open lies on top of it.
  if (!overlay.toast.empty()) {
    Rect(HostOverlay::kToast.min, HostOverlay::kToast.max, vec4(0.05f, 0.05f, 0.05f, 0.85f));
    text(overlay.toast, 26, HostOverlay::kToast, white);
  }
  End();
}

}  // namespace desktop
