// What the desktop host shows over the game: its share panel (a title, the subject, the text, a button
// that copies the link and one that closes it) and a toast message. The window draws it from plain
// strings each frame and, while the panel is open, keeps the pointer and Esc for it.
#pragma once

#include <string>

#include "platform/engine/UI.h"

namespace render {

struct HostOverlay {
  bool shareOpen = false;
  std::string shareTitle, shareSubject, shareText;
  std::string toast;  // empty: none shown

  // Canvas-space layout, shared by the drawing and the window's hit-testing.
  static constexpr engine::Rect kPanel{{260, 170}, {1020, 550}};
  static constexpr engine::Rect kCopyButton{{370, 218}, {610, 282}};
  static constexpr engine::Rect kCloseButton{{670, 218}, {910, 282}};
  static constexpr engine::Rect kToast{{190, 78}, {1090, 142}};
};

}  // namespace render
