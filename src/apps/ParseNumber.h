// Whole-text number parsing for command lines and scripts: the text must be one number and nothing else.
#pragma once

#include <charconv>
#include <string_view>

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
