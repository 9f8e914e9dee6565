// IndexedDbMirror: the store's folder in the page's memory, copied to IndexedDB after every save
// (store.js does the browser's part, and loads the folder from there before the game starts). A save
// counts as done once the browser reports the copy's transaction complete.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/prefs/PrefsMirror.h"

namespace web {

class IndexedDbMirror final : public prefs::PrefsMirror {
 public:
  // The folder the page loaded the store into: the store must be opened there.
  static constexpr const char* kFolder = "/store";

  void Copy(std::uint64_t sequence) override;
  std::vector<Done> TakeDone() override;
};

}  // namespace web
