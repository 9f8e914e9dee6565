// FramePainter: one frame of the world as the player sees it, the same in the window and the page: the 3D
// scene, the canvases over it, the house adverts and the host's overlay on top. The frame is drawn
// (multisampled when asked and the driver can) into an offscreen framebuffer of the target's pixel size,
// resolved there, then copied to wherever it is shown; screenshots read the resolved one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/AdvertPainter.h"
#include "render/CanvasPainter.h"
#include "render/Font.h"
#include "render/HostOverlay.h"
#include "render/Renderer.h"
#include "platform/engine/Fwd.h"

namespace render {

class FramePainter {
 public:
  // Needs a current GL context. `samples` is the multisampling wanted (0 or 1: none), at most the driver's.
  // Throws std::runtime_error when a shader or the framebuffer cannot be made.
  FramePainter(std::unique_ptr<Font> font, int samples, SceneQuality quality = {});
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Draws `world` into the offscreen frame of width x height pixels (made or remade to that size);
  // `realTime` drives what moves with the clock on the wall rather than the game's.
  void Draw(engine::World& world, int width, int height, double realTime, const WidgetLook& look,
            const HostOverlay& overlay);
  // Copies the last frame to the framebuffer `target` (0: the window's or the page's own).
  void Present(unsigned target = 0) const;
  // Returns once the GPU has finished the last frame (one of its pixels read back).
  void WaitForGpu() const;
  // The last frame's pixels, RGBA with the top row first and opaque; empty before the first frame.
  std::vector<std::uint8_t> ReadPixels() const;

  // The adverts as last drawn: what the player's touches land on.
  const AdvertView& advertView() const { return advertView_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return msaa_; }
  // Draw calls of the last frame's 3D scene.
  int sceneDrawCalls() const { return renderer_->drawCalls(); }

 private:
  void EnsureFramebuffer(int width, int height);
  void FreeFramebuffers();

  std::unique_ptr<Font> font_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<CanvasPainter> painter_;
  std::unique_ptr<AdvertPainter> adverts_;
  AdvertView advertView_;
  int wantedSamples_ = 0, msaa_ = 0;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace render
