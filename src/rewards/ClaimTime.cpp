/*
 * Turns calendar times into fixed-width text and back, and measures the gap between two of them.
 * Parsing checks the layout first, then the digits and ranges, and last whether the day exists in
 * its month.
 */
#include "rewards/ClaimTime.h"

#include <chrono>
#include <cstdio>

namespace {
// Does no bounds check: the caller must know that `at + count` lies within the text. Signs and
// spaces fail, and `out` may hold a partial number after a failure.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

std::int64_t DaysFromCivil(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  return d.time_since_epoch().count();
}
}  // namespace

std::string FormatClaimTime(const engine::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::optional<engine::DateTime> ParseClaimTime(std::string_view text) {
  // 0123456789012345678
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  engine::DateTime t;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
    return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59 || t.month < 1 || t.month > 12 || t.day < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                         std::chrono::day{static_cast<unsigned>(t.day)}};
  // The checks above let day 31 through for every month; this one turns away 31 April, or 29
  // February 2023.
  if (!date.ok()) return std::nullopt;
  return t;
}

// Counts whole days first, so month ends and leap days need no special case: 2024-02-28 23:59:50
// to 2024-03-01 00:00:10 is 2 * 86400 + 10 - 86390 = 86420. The day count is 64-bit, which keeps
// the product from overflowing an int for dates after January 2038.
std::int64_t SecondsBetween(const engine::DateTime& from, const engine::DateTime& to) {
  const auto seconds = [](const engine::DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  };
  return seconds(to) - seconds(from);
}
