// PageQuery: what the page tells a script that drives it (the browser tests, the web benchmark), so they
// wait on the game's own facts instead of guessing from pixels.
//   window.sixAboard.state()      the JSON object the `state` callback returns
//   window.sixAboard.widget(name) {x, y, width, height} of the named active widget in the page's CSS
//                                 pixels (top-left origin), or null
// and the console line "six-aboard: first frame" once the page has drawn its first frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// A widget's rectangle on the 1280 x 720 reference canvas (origin bottom-left, y up).
struct CanvasRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct PageFacts {
  std::function<std::string()> state;
  std::function<std::optional<CanvasRect>(std::string_view name)> widget;
};

// Installs window.sixAboard; the callbacks run on the page's thread when a script asks.
void ExposePageQuery(PageFacts facts);

// Called after each drawn frame; prints the first-frame line once.
void FrameDrawn();

}  // namespace web
