// Floating-point numbers as text, alike on every machine and in every locale, so scripts, records and
// transcripts read and hash the same in the browser as natively.
//
// FormatShortest gives the shortest text that reads back as the same number, fixed or with an exponent,
// whichever is shorter ("2.5", "10", "1e+20", "-0", "inf", "nan"); ParseFloat takes one number that spans
// the whole text ("2.5", "-1e3", "inf"; no sign '+', no spaces, no hexadecimal), and fails on a value out
// of the type's range. Both follow std::to_chars / std::from_chars, which they use where the standard
// library has them for floating point.
#pragma once

#include <string>
#include <string_view>

namespace engine {

bool ParseFloat(std::string_view text, float& out);
bool ParseFloat(std::string_view text, double& out);
std::string FormatShortest(float v);
std::string FormatShortest(double v);

// The same on top of the C library's strtod and snprintf, for standard libraries without floating-point
// <charconv>; built everywhere so it can be checked against <charconv> where both exist.
namespace portable {
bool ParseFloat(std::string_view text, float& out);
bool ParseFloat(std::string_view text, double& out);
std::string FormatShortest(float v);
std::string FormatShortest(double v);
}  // namespace portable

}  // namespace engine
