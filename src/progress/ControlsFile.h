// The player's key bindings on disk: one action a line, "throttle_up = w up pad_up". Lines starting with
// '#' and blank lines are skipped. A bad line (unknown action, unknown key, no '=') is reported by name
// and that action keeps its default; an action missing from the file keeps its default too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "progress/Controls.h"

namespace desktop {

inline constexpr const char* kControlsFileName = "controls.txt";

struct ControlsRead {
  Controls controls;                  // the defaults with every good line applied
  std::vector<std::string> problems;  // one clear message per bad entry, naming the file, line and entry
};

std::string FormatControls(const Controls& controls);
ControlsRead ParseControls(const std::string& text, const std::string& sourceName);

// Reads `file`; writes the defaults there first when it does not exist (or when `reset` is set).
// A file that cannot be written is a problem too, and the defaults are used.
ControlsRead LoadControls(const std::filesystem::path& file, bool reset);

}  // namespace desktop
