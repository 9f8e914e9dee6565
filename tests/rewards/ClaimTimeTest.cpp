// The stored claim time: one fixed form that reads back exactly, and nothing else accepted.
#include <gtest/gtest.h>

#include "rewards/ClaimTime.h"

namespace {

TEST(ClaimTime, WritesOneFixedFormThatReadsBackUnchanged) {
  // The three times cover an afternoon hour, the lowest value of each field and a leap day in its
  // last second.
  for (const engine::DateTime t : {engine::DateTime{2026, 12, 23, 14, 41, 39}, engine::DateTime{1, 1, 1, 0, 0, 0},
                                   engine::DateTime{2024, 2, 29, 23, 59, 59}}) {
    const std::string text = FormatClaimTime(t);
    const auto back = ParseClaimTime(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, t) << text;
  }
  // Single digits pin the zero padding, which a round trip alone would not show if writer and
  // reader agreed on another form.
  EXPECT_EQ(FormatClaimTime({2026, 3, 4, 5, 6, 7}), "2026-03-04 05:06:07");
}

TEST(ClaimTime, RefusesAnyOtherFormAndTimesThatDoNotExist) {
  // 2023-02-29 fails because 2023 is no leap year, and "+026" fills the year's four places with a
  // sign that a plain number parse could accept.
  for (const char* text :
       {"", "12/23/2026 2:41:39 PM", "23.12.2026 14:41:39", "2026-12-23T14:41:39", "2026-12-23 14:41:39 ",
        " 2026-12-23 14:41:39", "2026-1-23 14:41:39", "2026-12-23 14:41", "2026-13-01 00:00:00", "2026-00-10 00:00:00",
        "2026-04-31 00:00:00", "2023-02-29 00:00:00", "2026-12-00 00:00:00", "2026-12-23 24:00:00",
        "2026-12-23 23:60:00", "2026-12-23 23:59:60", "+026-12-23 14:41:39", "2026-12-23 1a:41:39",
        "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa6-12-23 14:41"}) {
    EXPECT_FALSE(ParseClaimTime(text).has_value()) << text;
  }
}

TEST(ClaimTime, SecondsBetweenCountsCalendarTimeBothWays) {
  struct Case {
    engine::DateTime from, to;
    std::int64_t seconds;
  };
  // The third case crosses 29 February 2024, so it spans two days, 172800 seconds. The last runs
  // backwards by an hour and must come out negative.
  for (const Case& c : {Case{{2026, 1, 1, 0, 0, 0}, {2026, 1, 1, 0, 0, 1}, 1},
                        Case{{2025, 12, 31, 23, 0, 0}, {2026, 1, 1, 1, 0, 0}, 7200},
                        Case{{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400},
                        Case{{2026, 3, 1, 0, 0, 0}, {2026, 2, 28, 23, 0, 0}, -3600}}) {
    EXPECT_EQ(SecondsBetween(c.from, c.to), c.seconds);
  }
}

}  // namespace
