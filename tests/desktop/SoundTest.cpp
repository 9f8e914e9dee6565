// What the mixer plays, heard through the WAV file it writes and measured by sox.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "render/Mixer.h"
#include "render/Synth.h"
#include "render/WavWriter.h"
#include "game/TestTrack.h"

namespace {
using render::Mixer;
using render::Synth;

// All zeros by default, so a recording that could not be measured looks like silence; Record
// reports that case itself, or the tests that expect quiet would pass on it.
struct Measure {
  double rms = 0, frequency = 0, length = 0;
};

// sox's statistics of a WAV file; nullopt when sox is missing or cannot read it.
std::optional<Measure> Stat(const std::filesystem::path& wav) {
  // sox prints its statistics on stderr, and popen reads stdout, so the one is sent into the
  // other. The quotes keep a path with spaces in one piece.
  const std::string cmd = "sox '" + wav.string() + "' -n stat 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  Measure m;
  bool any = false;
  char line[256];
  while (fgets(line, sizeof line, p)) {
    double v = 0;
    // A space in a sscanf format matches any run of blanks, so sox's column padding does not
    // matter. This line alone sets `any`: without an RMS figure there is no result, whatever else
    // was read.
    if (std::sscanf(line, "RMS amplitude: %lf", &v) == 1) m.rms = v, any = true;
    if (std::sscanf(line, "Rough frequency: %lf", &v) == 1) m.frequency = v;
    if (std::sscanf(line, "Length (seconds): %lf", &v) == 1) m.length = v;
  }
  // pclose stands first so that the process is waited for even when nothing was read.
  return pclose(p) == 0 && any ? std::optional<Measure>(m) : std::nullopt;
}

class SoundTest : public test_support::TrackTest {
 protected:
  // The skip returns from here before the track is built. The engine clip loops, so its hum is
  // under every recording until a test stops effect 0.
  void SetUp() override {
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "sox is not installed (scripts/setup installs it)";
    BuildTrack();
    effect(0).clip = "engine";
    effect(0).loop = true;
    effect(4).clip = "brake";
    effect(5).clip = "horn";
    Step();
  }
  // Plays `seconds` of the game into a WAV file and measures it.
  Measure Record(const std::string& name, double seconds) {
    const auto file = std::filesystem::path(::testing::TempDir()) / (name + ".wav");
    {
      // The inner block destroys the writer before sox opens the file.
      render::WavWriter wav(file, render::kSampleRate);
      std::vector<float> samples;
      // Counted in frames, 60 to a second: 2.0 gives 120, and a part of a frame is dropped.
      for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        samples.clear();
        world.Frame(test_support::kFrame, [&] { mixer.Mix(world, test_support::kFrame, samples); });
        wav.Write(samples);
      }
    }
    const auto m = Stat(file);
    EXPECT_TRUE(m) << "sox cannot read " << file;
    return m.value_or(Measure{});
  }
  // Must stay above the mixer, which is built from it: members are constructed in the order they
  // are declared.
  Synth synth;
  Mixer mixer{synth};
};

TEST_F(SoundTest, EngineHumRisesInPitchWithTheThrottleBand) {
  SetThrottle(1.0f);
  Drive(1.0);
  const Measure slow = Record("band1", 2.0);
  SetThrottle(5.0f);
  Drive(0.5);
  const Measure fast = Record("band4", 2.0);
  // Checks that 120 frames of sound really last two seconds, give or take a frame.
  EXPECT_NEAR(slow.length, 2.0, 0.02);
  EXPECT_GT(slow.rms, 0.02);
  EXPECT_GT(fast.rms, 0.02);
  // Band 1 plays the hum at pitch 1, band 4 at 1.6.
  EXPECT_NEAR(fast.frequency / slow.frequency, 1.6, 0.12) << slow.frequency << " -> " << fast.frequency;
}

TEST_F(SoundTest, HornSoundsWhenPlayedAndEnds) {
  effect(0).Stop();
  EXPECT_LT(Record("quiet", 0.5).rms, 1e-4);
  effect(5).Play();
  // Longer than the 1.2 s clip by 0.3 s, so the horn has ended before the next recording starts.
  const Measure horn = Record("horn", 1.5);
  EXPECT_GT(horn.rms, 0.1);
  EXPECT_GT(horn.frequency, 250);
  EXPECT_LT(Record("after-horn", 0.5).rms, 1e-4);  // its clip is 1.2 s long and does not loop
}

TEST_F(SoundTest, SoundSwitchOffLeavesSilence) {
  sound->SoundON();  // the switch's "off" face: "sound" = 0 mutes the effects
  Step();
  effect(5).Play();
  SetThrottle(5.0f);
  const Measure m = Record("switched-off", 1.0);
  // Exactly zero, where the other quiet checks allow 1e-4: a muted effect must add nothing that
  // sox can show.
  EXPECT_EQ(m.rms, 0.0);
  sound->SoundOFF();
  Step();
  // Played afresh, since the first horn was started while the sound was off.
  effect(5).Play();
  EXPECT_GT(Record("switched-on", 1.0).rms, 0.05);
}

// Root mean square: 0.3 and 0.4 give sqrt(0.25 / 2), about 0.35. An empty buffer counts as silence
// instead of dividing by zero.
double Rms(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += double(x) * x;
  return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// Each of these leaves a playing horn silent; the first row is the audible baseline.
TEST(MixerTest, MuteVolumePauseAndStopSilenceASource) {
  struct Case {
    const char* name;
    std::function<void(engine::World&, engine::AudioSource&)> set;
    bool audible;
  };
  const Case cases[] = {
      {"playing", [](engine::World&, engine::AudioSource&) {}, true},
      {"muted", [](engine::World&, engine::AudioSource& s) { s.mute = true; }, false},
      {"volume 0", [](engine::World&, engine::AudioSource& s) { s.volume = 0; }, false},
      {"listener 0", [](engine::World& w, engine::AudioSource&) { w.audio().listenerVolume = 0; }, false},
      {"paused", [](engine::World& w, engine::AudioSource&) { w.audio().paused = true; }, false},
      {"stopped", [](engine::World&, engine::AudioSource& s) { s.Stop(); }, false},
      {"disabled", [](engine::World&, engine::AudioSource& s) { s.SetEnabled(false); }, false},
  };
  Synth synth;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, because the listener volume and the pause belong to the world and
    // would silence the rows after them.
    engine::World world;
    Mixer mixer(synth);
    auto& horn = world.CreateObject("Horn").AddComponent<engine::AudioSource>();
    horn.clip = "horn";
    horn.Play();
    // Applied after Play, so each row acts on a source that has already been started.
    c.set(world, horn);
    std::vector<float> out;
    world.Frame(0.5f, [&] { mixer.Mix(world, 0.5, out); });
    if (c.audible)
      EXPECT_GT(Rms(out), 0.1);
    else
      EXPECT_LT(Rms(out), 1e-6);
  }
}

TEST(MixerTest, OneShotsAndRestartsAreHeardFromTheirStart) {
  engine::World world;
  Synth synth;
  Mixer mixer(synth);
  auto& source = world.CreateObject("Chime").AddComponent<engine::AudioSource>();
  source.clip = "chime";
  std::vector<float> out;
  auto frame = [&] {
    out.clear();
    world.Frame(0.1f, [&] { mixer.Mix(world, 0.1, out); });
  };
  source.Play();
  frame();
  const std::vector<float> first = out;
  // Moves the chime on by another 0.1 s; without it the restart would not be told from a source
  // that stands still.
  frame();
  source.Play();  // a restart of the playing clip
  frame();
  EXPECT_EQ(out, first);

  // Keeps the chime out of the next frame, which is compared with the explosion alone.
  source.Stop();
  engine::PlayClipAtPoint("explosion", {0, 0, 0});
  frame();
  const std::vector<float>& crash = synth.Clip("explosion");
  // 0.1 s at 44100 samples a second. An ASSERT, because the next line reads sample 1000.
  ASSERT_EQ(out.size(), 4410u);
  // The mix is passed through tanh, which bends loud samples below 1: 0.5 comes out as about 0.46.
  // The same index on both sides shows that the one-shot begins on the frame's first sample.
  EXPECT_NEAR(out[1000], std::tanh(crash[1000]), 1e-6);
}

// Case does not matter and part of a name is enough; a name that fits nothing, the empty one
// included, falls back to Click.
TEST(SynthTest, ClipNamesPickTheirSound) {
  using S = Synth::Sound;
  const std::pair<const char*, S> cases[] = {
      {"EngineLoop", S::Hum},    {"train_hum", S::Hum},   {"Horn", S::Horn},   {"whistle2", S::Horn},
      {"BrakeSqueal", S::Brake}, {"Explosion", S::Crash}, {"crash", S::Crash}, {"coin", S::Chime},
      {"MenuMusic", S::Tune},    {"", S::Click},          {"door", S::Click},
  };
  for (const auto& [name, sound] : cases) EXPECT_EQ(Synth::SoundFor(name), sound) << name;
}

}  // namespace
