#include "web/Canvas.h"

#include <GLES3/gl3.h>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "web/PageLoop.h"

namespace web {
namespace {
constexpr const char* kCanvas = "#canvas";

// WebGL names its renderer only through an extension; without it the renderer counts as a GPU.
EM_JS(int, SoftwareWebGl, (), {
  const gl = GL.currentContext && GL.currentContext.GLctx;
  if (!gl) return 0;
  const info = gl.getExtension("WEBGL_debug_renderer_info");
  const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
  return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
});
}  // namespace

bool Canvas::Open() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  // The frame is multisampled offscreen and copied here, which a multisampled canvas would refuse.
  attributes.antialias = false;
  attributes.depth = false;
  attributes.stencil = false;
  attributes.preserveDrawingBuffer = true;  // so a screenshot of the page, taken between frames, shows the canvas
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    ConsoleError("canvas: no WebGL 2 context (error " + std::to_string(context) + ")");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  context_ = static_cast<int>(context);
  software_ = SoftwareWebGl() != 0;
  ConsoleLine(std::string("canvas: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              (software_ ? ", software" : ""));
  return true;
}

bool Canvas::Fit() {
  if (context_ <= 0) return false;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = static_cast<int>(std::lround(cssWidth * ratio)), h = static_cast<int>(std::lround(cssHeight * ratio));
  if (w <= 0 || h <= 0) return false;
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w, height_ = h;
  }
  return true;
}

}  // namespace web
