// The portable float text stands in for <charconv> where the standard library lacks it (the WebAssembly
// build): natively both exist, so every result of the portable one is checked against <charconv>'s.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/engine/FloatText.h"

namespace {

// Runs the portable formatter and parser beside the engine's regular ones and demands identical
// results, first for writing, then for reading, in float and double. Chosen edge values come
// first, then random bit patterns, and at the end the portable pair is checked against itself by a
// round trip.
template <class T>
void ExpectSameText(T v) {
  // A failed ASSERT leaves only this helper, so the calling test goes on with its next value.
  ASSERT_EQ(engine::portable::FormatShortest(v), engine::FormatShortest(v))
      << "bits of a " << sizeof(T) * 8 << "-bit value";
}

TEST(FloatText, FormatsLikeCharconv) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            2.5,
                            10.0,
                            0.1,
                            1.0 / 3,
                            100000.0,
                            1e15,
                            1e16,
                            1e20,
                            1e21,
                            1e22,
                            1e23,
                            123456.789,
                            5e-324,
                            2.2250738585072014e-308,
                            1.7976931348623157e308,
                            0.000001,
                            1e-7,
                            9007199254740992.0,
                            4.35,
                            0x1p-1022,
                            0x1p60,
                            0x1p-60,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) {
    ExpectSameText(d);
    ExpectSameText(static_cast<float>(d));
  }
  // Every power of two (the uneven gaps) and random bit patterns of both widths.
  for (int e = -1074; e <= 1023; ++e) ExpectSameText(std::ldexp(1.0, e));
  // From the smallest subnormal float, 2^-149, to the largest power of two a float holds, 2^127;
  // the loop above does the same for double.
  for (int e = -149; e <= 127; ++e) ExpectSameText(std::ldexp(1.0f, e));
  // The fixed seed gives the same patterns on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  for (int i = 0; i < 40000; ++i) {
    // Any bit pattern may come up, NaN, infinities and subnormals included.
    const double d = std::bit_cast<double>(random());
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    ExpectSameText(d);
    ExpectSameText(f);
  }
}

TEST(FloatText, ReadsLikeCharconv) {
  const char* texts[] = {"2.5", "-2.5", "0", "-0", "10", "1e3", "1E3", "1e-3", ".5", "5.", "-.5", "inf", "-inf",
                         "infinity", "nan", "0.1", "3.4028235e38", "3.5e38", "1e400", "1e-50", "1e-400", "1.0000001",
                         // not a number spanning the text
                         "", "-", "+1", " 1", "1 ", "1,5", "0x1p3", "1e", "e3", "abc", "1.5x", "--1", "."};
  for (const char* t : texts) {
    float fp = -7, fc = -7;
    double dp = -7, dc = -7;
    // Each width is judged on its own, since a text can suit one and not the other: 3.5e38 is
    // above the largest float, about 3.4028e38, but well within double.
    const bool okF = engine::portable::ParseFloat(t, fp), okD = engine::portable::ParseFloat(t, dp);
    EXPECT_EQ(okF, engine::ParseFloat(t, fc)) << "'" << t << "' as float";
    EXPECT_EQ(okD, engine::ParseFloat(t, dc)) << "'" << t << "' as double";
    if (okF) {
      // Bits are compared because == would take -0 for 0 and would never match a NaN with itself.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(fp), std::bit_cast<std::uint32_t>(fc)) << t;
    }
    if (okD) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(dp), std::bit_cast<std::uint64_t>(dc)) << t;
    }
  }
  // What is written reads back as the same number.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // The text of a NaN does not carry its payload bits, so the exact comparison below holds for
    // finite values only.
    if (!std::isfinite(f)) continue;
    float back;
    ASSERT_TRUE(engine::portable::ParseFloat(engine::portable::FormatShortest(f), back));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f));
  }
}

}  // namespace
