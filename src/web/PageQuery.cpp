/*
 * Gives a driving script the game's own facts through two exported C functions and a JavaScript
 * object that wraps them. A script's call runs the stored callback, which leaves its text in one
 * shared string for the JavaScript side to parse at once. ExposePageQuery has to come first,
 * because it both stores the callbacks and creates the object.
 */
#include "web/PageQuery.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <utility>

#include "web/PageLoop.h"

namespace web {
namespace {

PageFacts* facts = nullptr;
std::string answer;  // what the last query returned, kept until the next one

// The canvas maps onto the page as the desktop window maps onto its reference canvas: the largest
// 16:9 area that fits, centred.
EM_JS(void, InstallQueryHook, (), {
  window.sixAboard = {
    state : function() { return JSON.parse(UTF8ToString(_six_aboard_state())); },
    widget : function(name) {
      const text = allocateUTF8(String(name));
      const found = UTF8ToString(_six_aboard_widget(text));
      _free(text);
      if (!found) return null;
      const r = JSON.parse(found);
      const box = document.getElementById("canvas").getBoundingClientRect();
      const scale = Math.min(box.width / 1280, box.height / 720);
      // Half of the spare room goes to each side. A 1000 x 720 box gives scale 0.78125 and a 562.5
      // px high picture, so bottom is 641.25 px below the box's top, and y is counted upwards from
      // there.
      const left = box.left + (box.width - 1280 * scale) / 2, bottom = box.top + (box.height + 720 * scale) / 2;
      return {
        x : left + r.x * scale,
        y : bottom - (r.y + r.height) * scale,
        width : r.width * scale,
        height : r.height * scale
      };
    }
  };
});

}  // namespace

void ExposePageQuery(PageFacts given) {
  delete facts;
  facts = new PageFacts(std::move(given));
  InstallQueryHook();
}

void FrameDrawn() {
  static bool first = true;
  // exchange hands back the old value, so only the first call gets past this line.
  if (!std::exchange(first, false)) return;
  ConsoleLine("six-aboard: first frame");
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* six_aboard_state() {
  web::answer = web::facts && web::facts->state ? web::facts->state() : "null";
  return web::answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* six_aboard_widget(const char* name) {
  // Cleared first, so a name without a rectangle cannot return the previous query's text.
  web::answer.clear();
  if (!web::facts || !web::facts->widget) return "";
  if (const auto r = web::facts->widget(name)) {
    char text[160];
    std::snprintf(text, sizeof text, "{\"x\":%.3f,\"y\":%.3f,\"width\":%.3f,\"height\":%.3f}", r->x, r->y, r->width,
                  r->height);
    web::answer = text;
  }
  return web::answer.c_str();
}
}
