/*
 * Builds a JSON snapshot of the running game and looks up where a widget lies on the canvas. Both
 * read the world, the game manager and the advert services at the moment of the call and keep
 * nothing between calls. PageFactsOf wraps the two as callbacks for the page.
 */
#include "PageState.h"

#include <cmath>
#include <cstdio>

#include "content/GameplayScene.h"
#include "driving/TrainManager.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/OfflineAdNetwork.h"
#include "platform/ads/OfflineVideoService.h"
#include "platform/prefs/PrefsStore.h"
#include "progress/GameManager.h"

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

std::string PageStateJson(engine::World& world) {
  const auto manager = GameManager::Instance();
  std::string json = "{\"scene\":" + Quoted(world.sceneName()) + ",\"sceneIndex\":" + std::to_string(world.sceneIndex());
  json += ",\"screen\":" + Quoted(manager ? ToString(manager->mainstate) : "LOADING");
  json += ",\"coins\":" + std::to_string(world.prefs().GetInt("totalscore", 0));
  const engine::GameObject* throttle = world.Find(content::kThrottleName);
  const auto* slider = throttle ? throttle->GetComponent<engine::Slider>() : nullptr;
  // JSON has no NaN or infinity, so a slider value that is not finite takes the null branch, as a
  // missing slider does.
  if (slider && std::isfinite(slider->value())) {
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", slider->value());
    json += std::string(",\"throttle\":") + value + ",\"throttleBand\":" + std::to_string(TrainManager::SelectedBand());
  } else {
    json += ",\"throttle\":null,\"throttleBand\":null";
  }
  const ads::OfflineAdNetwork* network = ads::OfflineNetworkInUse();
  const ads::OfflineVideoService* videos = ads::OfflineVideosInUse();
  const bool card = (network && network->card()) || (videos && videos->card());
  json += std::string(",\"card\":") + (card ? "true" : "false");
  return json + ",\"frame\":" + std::to_string(world.time().frameCount) + "}";
}

std::optional<web::CanvasRect> WidgetCanvasRect(const engine::World& world, std::string_view name) {
  const engine::GameObject* o = world.Find(name);
  const auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  // A widget on a hidden canvas is neither drawn nor pressed.
  if (const auto* canvas = o->GetComponentInParent<engine::Canvas>(); canvas && !canvas->enabled()) return std::nullopt;
  const engine::Rect r = rt->rect();
  return web::CanvasRect{r.min.x, r.min.y, r.size().x, r.size().y};
}

web::PageFacts PageFactsOf(engine::World& world) {
  // Both callbacks hold `world` by reference, so it must outlive the returned facts.
  return {[&world] { return PageStateJson(world); },
          [&world](std::string_view name) { return WidgetCanvasRect(world, name); }};
}
