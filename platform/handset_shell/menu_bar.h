// The soft-key menu bar along the bottom of the screen: a left and a right
// button, worked with F1 and F2 or by taps. A button sends its command to
// the bar's owner, or opens a pop-up of the bar's menu.
#pragma once

#include "platform/handset_shell/menu_resource.h"
#include "platform/winapi.h"

#include <string>
#include <vector>

namespace device::handset_shell {

struct MenuBarButton {
  std::wstring label;
  UINT command = 0;
  bool enabled = true;
  int popup = -1; // index of a top-level pop-up of the menu; -1 for none
};

// Makes a bar for `owner` (null buttons: an empty bar) and records it as
// the owner's menu bar. Null when the owner is not a window.
HWND createMenuBar(HWND owner, std::vector<MenuBarButton> buttons,
                   std::vector<MenuItem> menu);

} // namespace device::handset_shell
