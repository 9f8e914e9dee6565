// A display for the window tests: a private Xvfb started once for the test program (Mesa renders in
// software there), else the display the tests were started on. Tests skip, saying why, when neither works.
#pragma once

#include <string>

namespace desktop_test {

// True when a display is there; otherwise `why` says what was missing.
bool EnsureDisplay(std::string& why);

}  // namespace desktop_test

#define SA_NEED_DISPLAY()                                         \
  do {                                                            \
    std::string why_;                                             \
    if (!desktop_test::EnsureDisplay(why_)) GTEST_SKIP() << why_; \
  } while (0)
