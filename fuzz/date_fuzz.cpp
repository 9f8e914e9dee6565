// The wheel's stored claim time is outside input (the store file can be edited or damaged): whatever the
// text, reading it must not crash, and what it accepts must be a real time that writes back as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rewards/ClaimTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto time = ParseClaimTime(text);
  if (!time) return 0;
  if (FormatClaimTime(*time) != text) std::abort();
  if (SecondsBetween(*time, *time) != 0) std::abort();
  return 0;
}
