// Canvas: the page's WebGL 2 drawing surface. It fills the page and follows its size and the device pixel
// ratio; for now it only clears to one colour, until the renderer both frontends share draws into it.
#pragma once

namespace web {

class Canvas {
 public:
  // Makes a WebGL 2 context on the page's <canvas id="canvas">; false (and a console line) without one.
  bool Open();
  // Matches the drawing buffer to the canvas's size on the page in device pixels and clears it to the
  // colour (components 0 to 1). Does nothing when Open failed.
  void Clear(float r, float g, float b);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int context_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace web
