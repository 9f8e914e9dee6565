/*
 * Keeps the GL framebuffers a frame is painted into and the order its layers go on. Draw has
 * EnsureFramebuffer match the size, paints into msFbo_ if there is one and straight into fbo_ if
 * not, and leaves the finished picture in fbo_. Present, WaitForGpu and ReadPixels all work from
 * fbo_, so they see the last Draw and need its GL context current.
 */
#include "render/FramePainter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "render/Gl.h"

namespace render {

FramePainter::FramePainter(std::unique_ptr<Font> font, int samples, SceneQuality quality)
    : font_(std::move(font)), wantedSamples_(samples) {
  renderer_ = std::make_unique<Renderer>(quality);
  painter_ = std::make_unique<CanvasPainter>(*font_);
  adverts_ = std::make_unique<AdvertPainter>(*painter_);
}

FramePainter::~FramePainter() {
  // Taken down in the reverse of the order they were made, since adverts_ was given *painter_.
  // FreeFramebuffers makes GL calls, so the context must still be current here.
  adverts_.reset();
  painter_.reset();
  renderer_.reset();
  FreeFramebuffers();
}

void FramePainter::EnsureFramebuffer(int w, int h) {
  // A side of 0 would leave the framebuffer incomplete, so the smallest frame is 1 x 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (fbo_ && w == width_ && h == height_) return;
  FreeFramebuffers();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With 8 wanted and a driver limit of 4, msaa_ becomes 4.
  msaa_ = std::clamp(wantedSamples_, 0, static_cast<int>(maxSamples));
  auto make = [&](unsigned& f, unsigned& c, unsigned& d, int n) {
    glGenFramebuffers(1, &f);
    glGenRenderbuffers(1, &c);
    glGenRenderbuffers(1, &d);
    glBindRenderbuffer(GL_RENDERBUFFER, c);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, d);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("the offscreen framebuffer is incomplete");
  };
  // 0 samples gives single-sampled storage, which glReadPixels needs: it refuses a multisampled
  // framebuffer.
  make(fbo_, color_, depth_, 0);
  if (msaa_ > 1) make(msFbo_, msColor_, msDepth_, msaa_);
  width_ = w;
  height_ = h;
}

void FramePainter::FreeFramebuffers() {
  for (unsigned* f : {&fbo_, &msFbo_})
    if (*f) glDeleteFramebuffers(1, f);
  for (unsigned* r : {&color_, &depth_, &msColor_, &msDepth_})
    if (*r) glDeleteRenderbuffers(1, r);
  // Zero stands for none: EnsureFramebuffer remakes the buffers on a zero fbo_, and Draw skips the
  // resolve on a zero msFbo_.
  fbo_ = msFbo_ = color_ = depth_ = msColor_ = msDepth_ = 0;
}

void FramePainter::Draw(engine::World& world, int width, int height, double realTime, const WidgetLook& look,
                        const HostOverlay& overlay) {
  EnsureFramebuffer(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
  renderer_->Draw(world, width_, height_, realTime);
  painter_->Draw(world, width_, height_, look);
  // Kept in a member so that advertView() gives exactly what this frame shows.
  advertView_ = AdvertView::Read();
  adverts_->Draw(advertView_, width_, height_, look);
  painter_->Overlay(overlay, width_, height_, look);
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // This blit averages the samples into fbo_. The two rectangles are equal because a
    // multisampled blit cannot scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

void FramePainter::Present(unsigned target) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void FramePainter::WaitForGpu() const {
  if (!fbo_) return;
  std::uint8_t pixel[4];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // A read into client memory cannot return before the commands that made the pixel are done.
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

std::vector<std::uint8_t> FramePainter::ReadPixels() const {
  std::vector<std::uint8_t> rgba;
  if (!fbo_) return rgba;
  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows must follow each other without padding: at an alignment of 8, a row of 3 pixels (12
  // bytes) would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in; of 5 rows, 0 and 4 change places, then 1 and 3, and row 2
  // stays.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = rgba.data() + y * row;
    std::uint8_t* b = rgba.data() + (height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

}  // namespace render
