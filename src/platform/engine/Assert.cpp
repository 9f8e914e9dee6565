/*
 * Prints a failed check's place, message and expression to stderr, then aborts, so control never
 * returns.
 */
#include "platform/engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* expr, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, expr);
  std::abort();
}

}  // namespace engine::detail
