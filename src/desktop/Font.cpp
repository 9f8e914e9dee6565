/*
 * Loads a TrueType file and supplies what is needed to lay out and draw text with it. Text goes
 * through Font::Decode to character codes, then FontAtlas::Quad places each code and moves the
 * pen, while Advance only measures. Both index glyphs by code minus 32, which must match the range
 * Font::Atlas bakes.
 */
#include "desktop/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace desktop {

// Uses the same '?' fallback as Quad, so measured and drawn widths agree.
float FontAtlas::Advance(unsigned c) const {
  if (c < 32 || c > 255) c = '?';
  return glyphs[c - 32].advance;
}

GlyphQuad FontAtlas::Quad(unsigned c, float& penX, float baseY) const {
  if (c < 32 || c > 255) c = '?';
  const Glyph& g = glyphs[c - 32];
  GlyphQuad q;
  q.x0 = penX + g.xoff;
  q.x1 = q.x0 + (g.x1 - g.x0);
  // yoff counts downward from the baseline, as atlas rows do, so it is subtracted to get y up.
  q.y0 = baseY - g.yoff;  // top, y up
  q.y1 = q.y0 - (g.y1 - g.y0);
  q.u0 = g.x0 / width;
  q.u1 = g.x1 / width;
  q.v0 = g.y0 / height;
  q.v1 = g.y1 / height;
  penX += g.advance;
  return q;
}

Font::Font(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font file " + file.string());
  ttf_.assign(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo info;
  if (ttf_.empty() || !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0)))
    throw std::runtime_error(file.string() + " is not a TrueType font");
}

const FontAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 6, 160);
  auto& slot = atlases_[pixelSize];
  if (slot) return *slot;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  // The starting side grows with the glyph area: size 16 needs 40960 pixels, so 128 doubles to
  // 256.
  int dim = 128;
  while (dim * dim < pixelSize * pixelSize * 160) dim *= 2;
  std::vector<stbtt_bakedchar> baked(224);
  // A result above zero means every character fitted; otherwise the side doubles and the bake
  // starts over, up to 4096.
  for (;; dim *= 2) {
    atlas->alpha.assign(static_cast<std::size_t>(dim) * dim, 0);
    if (stbtt_BakeFontBitmap(ttf_.data(), 0, static_cast<float>(pixelSize), atlas->alpha.data(), dim, dim, 32, 224,
                             baked.data()) > 0 ||
        dim >= 4096)
      break;
  }
  atlas->width = atlas->height = dim;
  for (const auto& b : baked)
    atlas->glyphs.push_back({float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance});
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
  atlas->ascent = ascent * scale;
  atlas->descent = descent * scale;
  // Stored only once complete, so an exception while baking leaves the slot empty and the next
  // call tries again.
  slot = std::move(atlas);
  return *slot;
}

// Bytes C3 A9 give (3 << 6) | 0x29 = 233. Three and four byte sequences are skipped whole and give
// one '?', and a stray continuation byte gives one '?' by itself.
std::vector<unsigned> Font::Decode(std::string_view text) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned cp = '?';
    std::size_t len = 1;
    if (c < 0x80)
      cp = c;
    else if ((c & 0xe0) == 0xc0 && i + 1 < text.size()) {
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
      len = 2;
    } else if ((c & 0xf0) == 0xe0)
      len = 3;
    else if ((c & 0xf8) == 0xf0)
      len = 4;
    if (cp > 255) cp = '?';
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace desktop
