// Canvas: the page's WebGL 2 drawing surface. Its place and size on the page are the style sheet's (the
// whole page; a 16:9 strip in a portrait one); its drawing buffer follows that size in device pixels.
#pragma once

#include <string>

namespace web {

class Canvas {
 public:
  // Makes a WebGL 2 context on the page's <canvas id="canvas">; false (and a console line) without one.
  bool Open();
  // Matches the drawing buffer to the canvas's size on the page times the device pixel ratio; false
  // while the canvas has no size (a hidden page) or Open failed.
  bool Fit();
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the browser draws WebGL in software, where multisampling costs more than it gives.
  bool software() const { return software_; }

 private:
  int context_ = 0;
  int width_ = 0, height_ = 0;
  bool software_ = false;
};

}  // namespace web
