#include "web/IndexedDbMirror.h"

#include <emscripten/emscripten.h>

#include <string>

namespace web {
namespace {

// The functions are store.js's, loaded with the page's script.
EM_JS(void, StoreCopy, (double sequence), { sixAboardStoreCopy(sequence); });

// The next settled copy: its sequence (0 when none is waiting); `error` gets what failed, or "".
EM_JS(double, StoreTake, (char* error, int size), {
  const done = sixAboardStoreTake();
  if (!done) return 0;
  stringToUTF8(done.error, error, size);
  return done.sequence;
});

}  // namespace

void IndexedDbMirror::Copy(std::uint64_t sequence) { StoreCopy(static_cast<double>(sequence)); }

std::vector<prefs::PrefsMirror::Done> IndexedDbMirror::TakeDone() {
  std::vector<Done> out;
  for (;;) {
    char error[512] = {};
    const double sequence = StoreTake(error, sizeof error);
    if (sequence <= 0) break;
    Done& d = out.emplace_back();
    d.sequence = static_cast<std::uint64_t>(sequence);
    d.error = error;
    d.ok = d.error.empty();
  }
  return out;
}

}  // namespace web
