// PageLoop: the browser owns the page's main loop, so a frame is a callback from its animation frames,
// and the program's main returns before the first one. The console is where the page writes its lines.
#pragma once

#include <functional>
#include <string_view>

namespace web {

// Calls `frame` once per animation frame of the browser until it returns false, then `done` once.
// Does not return: the program goes on in those callbacks.
[[noreturn]] void RunPageLoop(std::function<bool()> frame, std::function<void()> done);

// One line to the browser console, as information or as an error.
void ConsoleLine(std::string_view line);
void ConsoleError(std::string_view line);

}  // namespace web
