#include "web/Canvas.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "web/PageLoop.h"

namespace web {
namespace {
constexpr const char* kCanvas = "#canvas";
}

bool Canvas::Open() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.antialias = true;
  attributes.preserveDrawingBuffer = true;  // so a screenshot of the page, taken between frames, shows the canvas
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    ConsoleError("canvas: no WebGL 2 context (error " + std::to_string(context) + ")");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  context_ = static_cast<int>(context);
  ConsoleLine(std::string("canvas: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return true;
}

void Canvas::Clear(float r, float g, float b) {
  if (context_ <= 0) return;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = static_cast<int>(std::lround(cssWidth * ratio)), h = static_cast<int>(std::lround(cssHeight * ratio));
  if (w > 0 && h > 0 && (w != width_ || h != height_)) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w, height_ = h;
  }
  glViewport(0, 0, width_, height_);
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace web
