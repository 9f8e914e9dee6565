// Programmer-mistake checks that stay on in every build. Bad data is never asserted on: it is logged.
#pragma once

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expr, const char* message, const char* file, int line);
}

#define SA_ASSERT(cond, message)                                                  \
  do {                                                                            \
    if (!(cond)) ::engine::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (false)
