// `six-aboard-sim prefs ...`: list, read and write the store the game uses.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "prefs":
//   [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT
// `list` prints `key = 123` or `key = "escaped text"` a line, in key order; `get` prints the
// integer, or the string's raw bytes, and a newline. `set` and `set-string` save at once.
// Returns the exit status: 0 done, 1 key absent or the store could not be saved,
// 2 bad usage. The store's messages (damaged files, write failures) go to `err`.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
