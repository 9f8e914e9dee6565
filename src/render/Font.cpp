/*
 * Turns UTF-8 text into positioned lines of glyphs and bakes the alpha atlases they are drawn
 * from. The constructor loads the TrueType bytes and takes the metrics in font units, from which
 * pixel measures are scaled on demand. LayOut decodes the text, has Break split it at each size it
 * tries, then aligns the lines in their box. Atlas bakes separately from the same bytes, so
 * measuring never waits for a bitmap. Both keep sizes within 6 to 160, and both ways of measuring
 * swap characters outside 32 to 255 for '?', which keeps measured and drawn widths in step.
 */
#include "render/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/UI.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render {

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
  // stb counts yoff downwards from the baseline, so it is negative for a top above it: -12 on
  // baseline 100 gives 112.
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
  // The bytes must outlive the constructor: stb reads from this buffer rather than copying it, and
  // Atlas parses it again.
  ttf_.assign(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo info;
  if (ttf_.empty() || !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0)))
    throw std::runtime_error(file.string() + " is not a TrueType font");
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascentUnits_ = static_cast<float>(ascent);
  // Descent is negative, so 1900 and -500 give 2400 units, and an advance of 1200 at 20 pixels is
  // 10. The floor of 1 keeps later divisions from dividing by zero.
  heightUnits_ = static_cast<float>(std::max(1, ascent - descent));
  for (int c = 32; c < 256; ++c) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    advanceUnits_.push_back(static_cast<float>(advance));
  }
}

float Font::Advance(unsigned c, int pixelSize) const {
  if (c < 32 || c > 255) c = '?';
  return advanceUnits_[c - 32] * static_cast<float>(pixelSize) / heightUnits_;
}

// Fills lines greedily and returns at least one, even if empty, so callers can subtract one from
// the count. A word too wide for the limit gets a line to itself.
std::vector<std::vector<unsigned>> Font::Break(const std::vector<unsigned>& chars, int pixelSize,
                                               float maxWidth) const {
  std::vector<std::vector<unsigned>> lines(1);
  float width = 0;  // of lines.back()
  std::vector<unsigned> word;
  float wordWidth = 0;
  int blanks = 0;  // before the word, kept as they are within a line
  auto endWord = [&] {
    // Returning before the reset lets a run of blanks add up, as each blank ends the word before
    // it.
    if (word.empty()) return;
    const float space = lines.back().empty() ? 0.0f : Advance(' ', pixelSize) * static_cast<float>(blanks);
    // With a limit of 100, a line of 60, two blanks of 5 and a word of 35 make 105, so the word
    // starts a new line and the blanks are dropped.
    if (!lines.back().empty() && width + space + wordWidth > maxWidth) {
      lines.emplace_back();
      width = 0;
    } else if (!lines.back().empty()) {
      lines.back().insert(lines.back().end(), static_cast<std::size_t>(blanks), ' ');
      width += space;
    }
    blanks = 0;
    lines.back().insert(lines.back().end(), word.begin(), word.end());
    width += wordWidth;
    word.clear();
    wordWidth = 0;
  };
  for (unsigned ch : chars) {
    if (ch == '\n') {
      // The pending word belongs to the line being closed, so it is placed first. Consecutive
      // newlines leave empty lines that still take up height.
      endWord();
      lines.emplace_back();
      width = 0;
      blanks = 0;
    } else if (ch == ' ') {
      endWord();
      ++blanks;
    } else {
      word.push_back(ch);
      wordWidth += Advance(ch, pixelSize);
    }
  }
  endWord();
  return lines;
}

TextLayout Font::LayOut(const engine::Text& text, glm::vec2 boxMin, glm::vec2 boxMax, float scale) const {
  TextLayout out;
  const glm::vec2 box = boxMax - boxMin;
  const int wanted = std::clamp(static_cast<int>(std::lround(text.fontSize * scale)), 6, 160);
  // Capping the minimum at the wanted size guarantees that the loop below runs at least once.
  const int smallest =
      text.shrink ? std::clamp(static_cast<int>(std::lround(text.minFontSize * scale)), 6, wanted) : wanted;
  const std::vector<unsigned> chars = Decode(text.text);
  out.pixelSize = wanted;
  if (chars.empty()) {
    out.min = out.max = (boxMin + boxMax) * 0.5f;
    return out;
  }
  const float noLimit = std::numeric_limits<float>::infinity();
  std::vector<std::vector<unsigned>> lines;
  float widest = 0, block = 0;
  // Advances change with the size, so lines are broken afresh each time. If nothing fits, the
  // smallest size's lines stand and fits remains false.
  for (int px = wanted; px >= smallest; --px) {
    lines = Break(chars, px, text.wrap ? box.x : noLimit);
    widest = 0;
    for (const auto& line : lines) {
      float w = 0;
      for (unsigned ch : line) w += Advance(ch, px);
      widest = std::max(widest, w);
    }
    // Three lines at 20 pixels take 2 * 20 * 1.1 + 20 = 64; the last line adds no spacing.
    block = static_cast<float>(lines.size() - 1) * px * kLineSpacing + static_cast<float>(px);
    out.pixelSize = px;
    // Half a pixel of slack: the painter snaps to whole pixels.
    out.fits = widest <= box.x + 0.5f && block <= box.y + 0.5f;
    if (out.fits) break;
  }
  const int px = out.pixelSize;
  const float top = text.verticalAlign == engine::Text::VerticalAlign::Top      ? boxMax.y
                    : text.verticalAlign == engine::Text::VerticalAlign::Bottom ? boxMin.y + block
                                                                                : (boxMin.y + boxMax.y + block) * 0.5f;
  out.min = {noLimit, top - block};
  out.max = {-noLimit, top};
  float baseline = top - Ascent(px);
  for (auto& glyphs : lines) {
    TextLayout::Line line;
    for (unsigned ch : glyphs) line.width += Advance(ch, px);
    line.x = text.align == engine::Text::Align::Left    ? boxMin.x
             : text.align == engine::Text::Align::Right ? boxMax.x - line.width
                                                        : (boxMin.x + boxMax.x - line.width) * 0.5f;
    line.baseline = baseline;
    // Moved only after the width has been summed, since this empties the source line.
    line.chars = std::move(glyphs);
    out.min.x = std::min(out.min.x, line.x);
    out.max.x = std::max(out.max.x, line.x + line.width);
    out.lines.push_back(std::move(line));
    baseline -= px * kLineSpacing;
  }
  return out;
}

// The map holds pointers, so a returned atlas stays put when other sizes are added.
const FontAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 6, 160);
  auto& slot = atlases_[pixelSize];
  if (slot) return *slot;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  // A first guess at the area: 20 pixels needs 64000 texels, so 128 doubles to 256.
  int dim = 128;
  while (dim * dim < pixelSize * pixelSize * 160) dim *= 2;
  std::vector<stbtt_bakedchar> baked(224);
  // A result above zero means every glyph fitted; otherwise the bitmap is cleared and retried at
  // twice the side, up to 4096.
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
  slot = std::move(atlas);
  return *slot;
}

std::vector<unsigned> Font::Decode(std::string_view text) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned cp = '?';
    std::size_t len = 1;
    if (c < 0x80)
      cp = c;
    else if ((c & 0xe0) == 0xc0 && i + 1 < text.size()) {
      // Joins five bits and six: C3 A9 gives 3 * 64 + 41 = 233, an e with an acute accent.
      cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
      len = 2;
    } else if ((c & 0xf0) == 0xe0)
      len = 3;
    else if ((c & 0xf8) == 0xf0)
      len = 4;
    if (cp > 255) cp = '?';
    out.push_back(cp);
    // Skipping the whole sequence makes a three-byte character one '?' rather than three. A
    // truncated one may carry i past the end, which the loop test allows for.
    i += len;
  }
  return out;
}

}  // namespace render
