#include "platform/engine/FloatText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {
namespace portable {
namespace {

// The C library reads and writes the current locale's decimal point; the text always has '.'.
char LocalePoint() {
  const char* p = std::localeconv()->decimal_point;
  return p && p[0] && !p[1] ? p[0] : '.';
}

// Out of range, as <charconv> has it, is a number that comes out infinite or zero without being so;
// a subnormal result is in range, whatever errno says.
template <class T>
bool Read(const char* text, T& out) {
  char* end = nullptr;
  T value;
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(text, &end);
  else
    value = std::strtod(text, &end);
  if (*end != '\0') return false;
  const char* c = text[0] == '-' ? text + 1 : text;
  const bool numeral = *c == '.' || (*c >= '0' && *c <= '9');
  if (numeral && std::isinf(value)) return false;
  if (value == 0)
    for (; *c && *c != 'e' && *c != 'E'; ++c)
      if (*c >= '1' && *c <= '9') return false;
  out = value;
  return true;
}

template <class T>
bool Parse(std::string_view text, T& out) {
  if (text.empty() || text.size() > 400) return false;
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return false;
  const char first = text[digits];
  // strtod also takes spaces, '+' and hexadecimal; the readers it stands in for do not.
  if (first != '.' && !(first >= '0' && first <= '9') && first != 'i' && first != 'I' && first != 'n' && first != 'N')
    return false;
  if (first == '0' && text.size() > digits + 1 && (text[digits + 1] == 'x' || text[digits + 1] == 'X')) return false;
  const char point = LocalePoint();
  std::string copy(text);
  for (char& c : copy) {
    if (c == '.')
      c = point;
    else if (c == point)
      return false;
  }
  return Read(copy.c_str(), out);
}

// Whether mantissa * 10^exponent reads back as v.
template <class T>
bool RoundTrips(std::uint64_t mantissa, int exponent, T v) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(mantissa), exponent);
  T back;
  return Read(text, back) && back == v;
}

template <class T>
std::string Format(T v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  const bool negative = v < 0;
  const T a = negative ? -v : v;

  // The fewest significant digits that read back as v: the correctly rounded ones, or where a power of
  // two has a narrower gap below than above, the next decimal on the wide side.
  std::uint64_t mantissa = 0;
  int exponent = 0;  // of the last digit
  for (int p = 1; p <= std::numeric_limits<T>::max_digits10; ++p) {
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(a));
    std::uint64_t m = 0;
    const char* c = sci;
    for (; *c != 'e'; ++c)
      if (*c >= '0' && *c <= '9') m = m * 10 + static_cast<std::uint64_t>(*c - '0');
    const int e = std::atoi(c + 1) - (p - 1);
    if (RoundTrips(m, e, a)) {
      mantissa = m, exponent = e;
      break;
    }
    if (RoundTrips(m + 1, e, a)) {
      mantissa = m + 1, exponent = e;
      break;
    }
    if (m > 1 && RoundTrips(m - 1, e, a)) {
      mantissa = m - 1, exponent = e;
      break;
    }
  }
  while (mantissa % 10 == 0) mantissa /= 10, ++exponent;

  const std::string digits = std::to_string(mantissa);
  const int n = static_cast<int>(digits.size());
  const int lead = exponent + n - 1;  // the power of ten of the first digit

  std::string sci = digits.substr(0, 1);
  if (n > 1) sci += "." + digits.substr(1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", lead < 0 ? '-' : '+', lead < 0 ? -lead : lead);
  sci += power;

  // A whole number is written out exactly in the fixed form, as printf's "%.0f" does: 2492230144, not
  // the shortest digits padded with zeros.
  std::string fixed;
  if (exponent >= 0) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(a));
    fixed = whole;
  } else if (lead >= 0)
    fixed =
        digits.substr(0, static_cast<std::size_t>(lead + 1)) + "." + digits.substr(static_cast<std::size_t>(lead + 1));
  else
    fixed = "0." + std::string(static_cast<std::size_t>(-lead - 1), '0') + digits;

  return (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

bool ParseFloat(std::string_view text, float& out) { return Parse(text, out); }
bool ParseFloat(std::string_view text, double& out) { return Parse(text, out); }
std::string FormatShortest(float v) { return Format(v); }
std::string FormatShortest(double v) { return Format(v); }

}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace {
template <class T>
bool CharconvParse(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
template <class T>
std::string CharconvFormat(T v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}
}  // namespace

bool ParseFloat(std::string_view text, float& out) { return CharconvParse(text, out); }
bool ParseFloat(std::string_view text, double& out) { return CharconvParse(text, out); }
std::string FormatShortest(float v) { return CharconvFormat(v); }
std::string FormatShortest(double v) { return CharconvFormat(v); }
#else
bool ParseFloat(std::string_view text, float& out) { return portable::ParseFloat(text, out); }
bool ParseFloat(std::string_view text, double& out) { return portable::ParseFloat(text, out); }
std::string FormatShortest(float v) { return portable::FormatShortest(v); }
std::string FormatShortest(double v) { return portable::FormatShortest(v); }
#endif

}  // namespace engine
