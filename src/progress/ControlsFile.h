// The player's key bindings on disk: one action a line, "throttle_up = w up pad_up". Lines starting with
// '#' and blank lines are skipped. A bad line (unknown action, unknown key, no '=') is reported by name
// and that action keeps its default; an action missing from the file keeps its default too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/Controls.h"

namespace desktop {

inline constexpr const char* kControlsFileName = "controls.txt";
// Far above any real bindings file; a larger one is refused unread.
inline constexpr std::size_t kMaxControlsFileBytes = 64 * 1024;

struct ControlsRead {
  Controls controls;                  // the defaults with every good line applied
  std::vector<std::string> problems;  // one clear message per bad entry, naming the file, line and entry
};

std::string FormatControls(const Controls& controls);
ControlsRead ParseControls(const std::string& text, const std::string& sourceName);

// Reads `file`; writes the defaults there first when it does not exist (or when `reset` is set).
// Only a regular file of at most kMaxControlsFileBytes is read or written: anything else there (a
// FIFO, a device, a folder, a huge file) is a problem naming the file, is left as it is, and the
// defaults are used. A file that cannot be written is a problem too, and the defaults are used.
ControlsRead LoadControls(const std::filesystem::path& file, bool reset);

}  // namespace desktop
