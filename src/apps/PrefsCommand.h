// `six-aboard-sim prefs ...`: list, read and write the store the game uses.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"

// How long the command waits for a game (or another command) that has the store open.
inline constexpr double kPrefsLockWaitSeconds = 2.0;

// `args` are the words after "prefs":
//   [--data-dir DIR] list | get KEY | set KEY INT | set-string KEY TEXT
// `list` prints `key = 123` or `key = "escaped text"` a line, in key order; `get` prints the
// integer, or the string's raw bytes, and a newline. `set` and `set-string` save at once.
// Returns the exit status: 0 done; 1 key absent, or the change could not be saved (the store
// holds what it held before); 2 bad usage; 3 the store cannot be read or was written by a newer
// build (left untouched); 4 another process has the store open (after kPrefsLockWaitSeconds).
// The store's messages (damaged files, write failures) go to `err`; after a failed save the last
// line there says what is on disk. `io`: the store's file-system calls (tests); the system's when null.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    prefs::PrefsIo* io = nullptr);

// The exit status for a store that is not usable: 4 when another process has it open, else 3.
int StoreExitStatus(const prefs::PrefsStore& store);
