#include "desktop/TestDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace desktop_test {

namespace {
struct Xvfb {
  pid_t pid = -1;
  bool ok = false;
  std::string why;

  Xvfb() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
      if (const char* d = std::getenv("DISPLAY"); d && *d) {
        ok = true;
        return;
      }
      why = "no display: Xvfb is not installed (scripts/setup installs it) and DISPLAY is not set";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why = "no display: cannot make a pipe for Xvfb";
      return;
    }
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
      why = "no display: Xvfb did not start";
      return;
    }
    std::string number(buf, static_cast<std::size_t>(n));
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ok = true;
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};
}  // namespace

bool EnsureDisplay(std::string& why) {
  static Xvfb xvfb;
  why = xvfb.why;
  return xvfb.ok;
}

}  // namespace desktop_test

// Under the sanitizers: the display's libraries (D-Bus, the GL driver, which is unloaded before the leak
// report and so cannot be named in a suppression) keep allocations to the end of the process.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
