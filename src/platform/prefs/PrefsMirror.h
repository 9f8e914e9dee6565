// prefs::PrefsMirror: a second home for the store's folder, for a platform where the folder itself does
// not outlive the process (the page's in-memory file system, copied to the browser's own storage).
// After each write lands in the folder the store asks for a copy, and counts the write as done only
// when the copy is confirmed: dirty(), Flush(), Close() and LastSaveFailed() then speak of the copy.
// Game thread only; neither call may block, so a store with a mirror cannot wait for its copies
// (Flush is true only once they are confirmed: ask again on a later frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prefs {

class PrefsMirror {
 public:
  struct Done {
    std::uint64_t sequence = 0;  // as passed to Copy
    bool ok = false;
    std::string error;  // when not ok: what failed; the earlier copy is still whole
  };

  virtual ~PrefsMirror() = default;
  // The write `sequence` has landed in the folder: copy the folder's files, as one whole.
  virtual void Copy(std::uint64_t sequence) = 0;
  // Copies confirmed or failed since the last call, in the order of their Copy calls.
  virtual std::vector<Done> TakeDone() = 0;
};

}  // namespace prefs
