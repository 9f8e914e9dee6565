// Whole-text number parsing for command lines and scripts: the text must be one number and nothing else.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/FloatText.h"

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return engine::ParseFloat(text, out);
  } else {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
}

// An option's whole-number value in [lo, hi]: empty when it is one, else the complaint, as
// "--level must be a level from 1 to 10, not 'x'".
template <class T>
std::string ParseInRange(std::string_view option, std::string_view text, T& out, T lo, T hi, std::string_view what) {
  if (ParseNumber(text, out) && out >= lo && out <= hi) return {};
  return std::string(option) + " must be " + std::string(what) + " from " + std::to_string(lo) + " to " +
         std::to_string(hi) + ", not '" + std::string(text) + "'";
}
