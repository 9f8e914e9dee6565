// The UI font: a TrueType file baked by stb_truetype into one alpha atlas per pixel size, on first use of
// that size. Latin-1 is covered; other characters show as '?'.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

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

class Font {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is not a font.
  explicit Font(const std::filesystem::path& file);
  const FontAtlas& Atlas(int pixelSize);  // clamped to 6 .. 160

  // Decoded from UTF-8; characters outside Latin-1 (and bad bytes) become '?'.
  static std::vector<unsigned> Decode(std::string_view text);

 private:
  std::vector<unsigned char> ttf_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace desktop
