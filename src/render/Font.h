// The UI font: a TrueType file baked by stb_truetype into one alpha atlas per pixel size, on first use of
// that size. Latin-1 is covered; other characters show as '?'. Measuring and laying out text needs no
// atlas and no GL, so the headless checks lay text out exactly as the window draws it.
#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
}

namespace render {

// Debian's DejaVu Sans (fonts-dejavu-core; free licence), where the package installs it.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels relative to the pen at the baseline, y up
  float u0, v0, u1, v1;
};

struct FontAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<unsigned char> alpha;  // width * height
  float ascent = 0, descent = 0;     // pixels above / below the baseline (descent negative)
  struct Glyph {
    float x0, y0, x1, y1, xoff, yoff, advance;
  };
  std::vector<Glyph> glyphs;  // characters 32..255

  float Advance(unsigned c) const;
  // The quad of `c` with the pen at `penX` on baseline `baseY`; advances the pen.
  GlyphQuad Quad(unsigned c, float& penX, float baseY) const;
};

// A text laid out in its box, in window pixels (y up). Line positions are unrounded; the painter snaps
// each pen and baseline to whole pixels.
struct TextLayout {
  struct Line {
    std::vector<unsigned> chars;
    float x = 0, baseline = 0, width = 0;
  };
  int pixelSize = 0;
  std::vector<Line> lines;
  glm::vec2 min{0.0f}, max{0.0f};  // the block: advances across, line boxes down
  bool fits = true;                // inside its box at the size chosen
};

class Font {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is not a font.
  explicit Font(const std::filesystem::path& file);
  const FontAtlas& Atlas(int pixelSize);  // clamped to 6 .. 160

  // Decoded from UTF-8; characters outside Latin-1 (and bad bytes) become '?'.
  static std::vector<unsigned> Decode(std::string_view text);

  // The same advance the atlas of `pixelSize` has, without baking it.
  float Advance(unsigned c, int pixelSize) const;
  float Ascent(int pixelSize) const { return ascentUnits_ * pixelSize / heightUnits_; }

  // `text` in the box from `boxMin` to `boxMax` (window pixels) with the canvas scaled by `scale`: broken
  // at blanks when it is too wide (if the text wraps), then a pixel size smaller at a time while it does
  // not fit (if it shrinks), down to its minimum size. A word wider than the box is not split.
  TextLayout LayOut(const engine::Text& text, glm::vec2 boxMin, glm::vec2 boxMax, float scale) const;
  // Line height as a multiple of the pixel size.
  static constexpr float kLineSpacing = 1.1f;

 private:
  std::vector<std::vector<unsigned>> Break(const std::vector<unsigned>& chars, int pixelSize, float maxWidth) const;

  std::vector<unsigned char> ttf_;
  std::vector<float> advanceUnits_;  // characters 32..255, font units
  float ascentUnits_ = 0, heightUnits_ = 1;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace render
