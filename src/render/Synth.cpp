/*
 * Computes seven short mono waveforms by formula and hands them out by clip name. Each generator
 * sizes a buffer in seconds, then fills it sample by sample from sines, a triangle wave or noise,
 * mostly shaped by an envelope that fades it. The constructor runs every generator once and stores
 * the results by sound; SoundFor then only picks a key, so looking up a clip does no synthesis.
 */
#include "render/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace render {

namespace {
constexpr float kTau = 6.28318530718f;

std::vector<float> Make(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate)); }
float T(std::size_t i) { return static_cast<float>(i) / kSampleRate; }

// A fixed generator so every start-up makes the same sounds.
struct Noise {
  // Must not be zero: shifts and xors of zero give zero again, and the noise would stay at one
  // constant value.
  std::uint32_t state = 0x9e3779b9u;
  float operator()() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Scales the 32-bit state to -1 .. 1: 0x80000000 gives 0.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// 110 Hz over exactly one second so the loop has no seam.
std::vector<float> Hum() {
  auto s = Make(1.0f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    const float base = std::sin(kTau * 110 * t) + 0.5f * std::sin(kTau * 220 * t) + 0.25f * std::sin(kTau * 330 * t);
    // Four whole swings a second, between 0.5 and 1, so the throb meets itself at the loop's ends
    // as the tones do.
    const float chug = 0.75f + 0.25f * std::sin(kTau * 4 * t);
    s[i] = 0.3f * base * chug;
  }
  return s;
}

std::vector<float> Horn() {
  auto s = Make(1.2f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    // The smallest of the three wins: a rise over 40 ms, full level until 1.05 s, then a fall to
    // zero at 1.2 s.
    const float env = std::min({1.0f, t / 0.04f, (1.2f - t) / 0.15f});
    float v = 0;
    for (float f : {311.0f, 392.0f, 466.0f}) v += std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2 * f * t);
    // Each note peaks at 1.3 at most, so three reach 3.9 and the factor 0.22 keeps the sum below
    // 0.86.
    s[i] = 0.22f * env * v;
  }
  return s;
}

std::vector<float> Brake() {
  auto s = Make(0.9f);
  Noise noise;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    const float env = std::min(1.0f, t / 0.05f) * std::exp(-2.5f * t);
    // The pitch heard is the slope of the phase, 2300 - 800 t: it slides from 2300 Hz to 1580 Hz
    // at 0.9 s.
    s[i] = env * (0.35f * std::sin(kTau * (2300 - 400 * t) * t) + 0.15f * noise());
  }
  return s;
}

std::vector<float> Crash() {
  auto s = Make(1.6f);
  Noise noise;
  float low = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    low += 0.08f * (noise() - low);  // rumble: low-passed noise
    s[i] = std::exp(-2.8f * t) * (2.2f * low + 0.25f * noise() * std::exp(-8 * t)) +
           0.4f * std::exp(-6 * t) * std::sin(kTau * 55 * t);
  }
  return s;
}

std::vector<float> Chime() {
  auto s = Make(0.8f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    // Silent until 0.12 s, as the exponential would be above 1 before then.
    const float second = t > 0.12f ? std::exp(-5 * (t - 0.12f)) * std::sin(kTau * 1319 * t) : 0.0f;
    s[i] = 0.35f * (std::exp(-5 * t) * std::sin(kTau * 880 * t) + second);
  }
  return s;
}

// Sixteen eighth notes at 120 beats a minute, a soft triangle wave: 4 s, looped.
std::vector<float> Tune() {
  constexpr float notes[] = {523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 587, 494};
  constexpr float step = 0.25f;
  auto s = Make(step * 16);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    const int n = std::min(15, static_cast<int>(t / step));
    const float local = t - n * step;
    const float phase = std::fmod(notes[n] * t, 1.0f);
    // Phase 0 gives 1, 0.5 gives -1, and 1 gives 1 again.
    const float tri = 4 * std::abs(phase - 0.5f) - 1;
    // Fading 10 ms at both ends of a note hides the jump in phase where the pitch changes.
    const float env = std::min(1.0f, local / 0.01f) * std::exp(-6 * local) * std::min(1.0f, (step - local) / 0.01f);
    // Holds the first note of each group of four, two octaves down: n = 6 takes notes[4], 587 / 4
    // = 146.75 Hz.
    const float bass = 0.5f * std::sin(kTau * notes[(n / 4) * 4] / 4 * t);
    s[i] = 0.25f * (env * tri + 0.4f * bass);
  }
  return s;
}

std::vector<float> Click() {
  auto s = Make(0.06f);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::exp(-60 * T(i)) * std::sin(kTau * 1500 * T(i));
  return s;
}

bool Has(const std::string& lower, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
}
}  // namespace

Synth::Synth() {
  // Every Sound needs an entry here, since Samples looks it up with at(), which throws on a
  // missing key.
  sounds_[Sound::Hum] = Hum();
  sounds_[Sound::Horn] = Horn();
  sounds_[Sound::Brake] = Brake();
  sounds_[Sound::Crash] = Crash();
  sounds_[Sound::Chime] = Chime();
  sounds_[Sound::Tune] = Tune();
  sounds_[Sound::Click] = Click();
}

Synth::Sound Synth::SoundFor(const std::string& clipName) {
  std::string lower = clipName;
  // The unsigned char matters: tolower is undefined for negative values, which a plain char may
  // hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The first matching group wins, so the order counts: "train_horn" is a Horn, not a Hum.
  if (Has(lower, {"horn", "whistle"})) return Sound::Horn;
  if (Has(lower, {"brake", "squeal"})) return Sound::Brake;
  if (Has(lower, {"crash", "explo", "blast", "boom"})) return Sound::Crash;
  if (Has(lower, {"chime", "coin", "bell", "pass", "reward", "ding"})) return Sound::Chime;
  if (Has(lower, {"music", "menu", "tune", "theme"})) return Sound::Tune;
  if (Has(lower, {"engine", "hum", "train"})) return Sound::Hum;
  return Sound::Click;
}

}  // namespace render
