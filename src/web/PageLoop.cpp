#include "web/PageLoop.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

namespace web {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> done;
};
Loop* loop = nullptr;

void Tick() {
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  // The loop holds the callbacks; free them only once nothing of them runs any more.
  Loop* finished = std::exchange(loop, nullptr);
  finished->done();
  delete finished;
}

}  // namespace

void RunPageLoop(std::function<bool()> frame, std::function<void()> done) {
  loop = new Loop{std::move(frame), std::move(done)};
  emscripten_set_main_loop(Tick, 0, 1);  // 0: the browser's animation frames
  __builtin_unreachable();
}

void ConsoleLine(std::string_view line) {
  const std::string text(line);
  emscripten_log(EM_LOG_CONSOLE, "%s", text.c_str());
}

void ConsoleError(std::string_view line) {
  const std::string text(line);
  emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "%s", text.c_str());
}

}  // namespace web
