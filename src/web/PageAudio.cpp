#include "web/PageAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "web/PageLoop.h"

namespace web {

namespace {
// The page's side, in Module.sixAboardAudio. A tap (an array the page's tests set as `.tap`) collects a
// copy of every queued buffer; `.gaps` counts the times the queue ran dry and started again.
// clang-format off
EM_JS(void, SaAudioResume, (), {
  let a = Module.sixAboardAudio;
  if (!a) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    a = Module.sixAboardAudio = {context: new Context({latencyHint: "interactive"}), next: 0, tap: null, gaps: 0};
  }
  if (a.context.state !== "running") a.context.resume();
});

// Seconds queued ahead of the clock; -1 while the page may not play.
EM_JS(double, SaAudioAhead, (), {
  const a = Module.sixAboardAudio;
  if (!a || a.context.state !== "running") return -1;
  return Math.max(0, a.next - a.context.currentTime);
});

EM_JS(void, SaAudioQueue, (const float* samples, int count, int rate), {
  const a = Module.sixAboardAudio;
  const buffer = a.context.createBuffer(1, count, rate);
  // The heap may be shared memory, which a buffer will not take directly.
  const channel = buffer.getChannelData(0);
  channel.set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  if (a.tap) a.tap.push(channel.slice());
  const source = a.context.createBufferSource();
  source.buffer = buffer;
  source.connect(a.context.destination);
  // Back to back; after a gap (the page was slow or just started) a little ahead of the clock.
  const lead = 0.05;
  if (a.next < a.context.currentTime + 0.005) {
    if (a.next > 0) a.gaps++;
    a.next = a.context.currentTime + lead;
  }
  source.start(a.next);
  a.next += count / rate;
});
// clang-format on

constexpr double kMostAhead = 0.25;
const PageAudio* g_audio = nullptr;
}  // namespace

PageAudio::PageAudio() : mixer_(std::make_unique<render::Mixer>(synth_)) { g_audio = this; }

void PageAudio::Report() const {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hash_));
  const double rms = mixed_ > 0 ? std::sqrt(squares_ / static_cast<double>(mixed_)) : 0.0;
  ConsoleLine("audio: " + std::to_string(mixed_) + " samples mixed, " + std::to_string(queued_) + " queued, rms " +
              std::to_string(rms) + ", hash " + hash);
}

void PageAudio::Resume() { SaAudioResume(); }

void PageAudio::Mix(engine::World& world, double seconds) {
  samples_.clear();
  mixer_->Mix(world, seconds, samples_);
  mixed_ += static_cast<std::int64_t>(samples_.size());
  for (const float f : samples_) {
    const auto v = static_cast<std::int16_t>(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
    squares_ += (v / 32767.0) * (v / 32767.0);
    for (const std::uint8_t byte : {static_cast<std::uint8_t>(v & 0xff), static_cast<std::uint8_t>((v >> 8) & 0xff)})
      hash_ = (hash_ ^ byte) * 1099511628211ull;
  }
  const double ahead = SaAudioAhead();
  if (samples_.empty() || ahead < 0 || ahead > kMostAhead) return;
  SaAudioQueue(samples_.data(), static_cast<int>(samples_.size()), render::kSampleRate);
  queued_ += static_cast<std::int64_t>(samples_.size());
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void six_aboard_audio_report() {
  if (web::g_audio) web::g_audio->Report();
}
