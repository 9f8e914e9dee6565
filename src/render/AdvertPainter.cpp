/*
 * Paints the house adverts over the window with a CanvasPainter it borrows and does not own. Draw
 * brackets the work with the painter's Begin and End, and Banner, Card and Caption rely on being
 * called between the two. Banners go first and the card last, so the card covers them. Positions
 * are canvas units with y growing upwards; banner rects and the close button come from AdvertView,
 * which keeps drawing and hit-testing in agreement.
 */
#include "render/AdvertPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace render {

namespace {
using glm::vec2;
using glm::vec4;

const vec4 kNight(0.07f, 0.09f, 0.15f, 1.0f), kAmber(0.95f, 0.68f, 0.16f, 1.0f), kInk(0.1f, 0.1f, 0.1f, 1.0f);
const vec4 kWhite(1.0f), kSoft(0.8f, 0.84f, 0.9f, 1.0f), kGrey(0.45f, 0.48f, 0.55f, 1.0f);
constexpr const char* kName = "Six Aboard";
constexpr const char* kPitch = "Ten lines, four trains, six passengers at every station";

// Rounds up, so the count stays at 1 until the time is over: 2.1 gives 3, 0.2 gives 1, zero or
// less gives 0. The tiny subtraction keeps a rounding error such as 3.0000000001 from showing as
// 4.
int SecondsLeft(double seconds) { return std::max(0, static_cast<int>(std::ceil(seconds - 1e-9))); }
}  // namespace

void AdvertPainter::Draw(const AdvertView& view, int width, int height, const WidgetLook& look) {
  if (view.banners.empty() && !view.card) return;
  painter_->Begin(width, height);
  for (const ads::HouseBanner& b : view.banners) Banner(b);
  if (view.card) Card(*view.card, look);
  painter_->End();
}

void AdvertPainter::Caption(const std::string& text, int size, const engine::Rect& r, vec4 colour) {
  engine::Text t;
  t.text = text;
  t.fontSize = size;
  t.color = colour;
  painter_->Label(t, r.min, r.max, 1.0f);
}

// Our own game's message: a strip with the name and the pitch, or a rectangle with both on their own lines.
void AdvertPainter::Banner(const ads::HouseBanner& banner) {
  const engine::Rect r = AdvertView::Place(banner);
  painter_->Rect(r.min, r.max, kNight);
  painter_->Rect(r.min, {r.max.x, r.min.y + 4}, kAmber);
  const vec2 tag(r.max.x - 34, r.max.y - 20);
  painter_->Rect(tag, {r.max.x - 4, r.max.y - 4}, kAmber);
  Caption("Ad", 12, {tag, {r.max.x - 4, r.max.y - 4}}, kInk);
  const float h = r.size().y;
  // A low strip gets fixed offsets and the short pitch. A taller banner places its lines by share
  // of its height: at 250 units the name spans 150 to 212.5 above the lower edge.
  if (h < 100) {
    Caption(kName, 22, {{r.min.x + 8, r.min.y + 22}, {r.max.x - 38, r.max.y}}, kAmber);
    Caption("Ten lines, four trains", 15, {{r.min.x + 8, r.min.y + 4}, {r.max.x - 8, r.min.y + 24}}, kSoft);
    return;
  }
  Caption(kName, 34, {{r.min.x, r.min.y + h * 0.6f}, {r.max.x, r.min.y + h * 0.85f}}, kAmber);
  Caption("Ten lines, four trains,\nsix passengers at every station", 18,
          {{r.min.x + 10, r.min.y + h * 0.25f}, {r.max.x - 10, r.min.y + h * 0.6f}}, kSoft);
  Caption("Play now", 20, {{r.min.x, r.min.y + 8}, {r.max.x, r.min.y + h * 0.22f}}, kWhite);
}

// The whole window, the game's message in the middle, a video's screen with its time left, and the close
// button once the card may be closed.
void AdvertPainter::Card(const ads::HouseCard& card, const WidgetLook& look) {
  // Far larger than the canvas, so window area outside the fitted canvas is covered too.
  painter_->Rect({-4000, -4000}, {8000, 8000}, kNight);
  const bool video = card.kind != ads::CardKind::Interstitial;
  const float top = video ? 600 : 520;
  Caption(kName, 96, {{140, top - 130}, {1140, top}}, kAmber);
  Caption(kPitch, 32, {{140, top - 200}, {1140, top - 140}}, kSoft);
  if (video) {
    const engine::Rect screen{{340, 120}, {940, 390}};
    painter_->Rect(screen.min, screen.max, vec4(0.16f, 0.22f, 0.32f, 1.0f));
    // A video without a length counts as done, which also avoids a division by zero. With 15 of 30
    // s shown the share is 0.5 and the amber bar ends at x 640, halfway from 340 to 940.
    const float done = card.videoSeconds > 0 ? std::clamp(card.secondsShown / card.videoSeconds, 0.0, 1.0) : 1.0f;
    painter_->Rect({screen.min.x, screen.min.y - 16}, {screen.max.x, screen.min.y - 8}, kGrey);
    painter_->Rect({screen.min.x, screen.min.y - 16}, {screen.min.x + screen.size().x * done, screen.min.y - 8},
                   kAmber);
    const int left = SecondsLeft(card.videoSeconds - card.secondsShown);
    const std::string what = card.kind == ads::CardKind::RewardedVideo ? "Your reward comes after the video" : "Video";
    Caption(what, 30, {{screen.min.x, screen.min.y + 160}, {screen.max.x, screen.max.y - 20}}, kWhite);
    Caption(left > 0 ? std::to_string(left) + " s" : "Finished", 56,
            {{screen.min.x, screen.min.y + 40}, {screen.max.x, screen.min.y + 150}}, kAmber);
  } else {
    Caption("Drive all ten lines today", 36, {{140, 200}, {1140, 270}}, kWhite);
  }
  Caption("Advert", 20, {{30, 650}, {230, 700}}, kGrey);
  const engine::Rect& close = AdvertView::kCloseButton;
  if (card.closable()) {
    // Darkens only while the press that began on the button is still held over it.
    const bool pressed = look.held && close.Contains(look.pressedAt) && close.Contains(look.at);
    painter_->Rect(close.min, close.max, pressed ? vec4(0.62f, 0.45f, 0.1f, 1) : kAmber);
    Caption("Close", 30, close, kInk);
  } else {
    // At least 1, because the card cannot be closed yet and a count of 0 would say otherwise.
    const int wait = std::max(1, SecondsLeft(card.closableAfterSeconds - card.secondsShown));
    Caption("Close in " + std::to_string(wait) + " s", 24, close, kGrey);
  }
}

}  // namespace render
