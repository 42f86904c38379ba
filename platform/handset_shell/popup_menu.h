// A pop-up menu opened from a soft key: it lists the items above the menu
// bar and is worked with Up, Down, Enter and Escape, or by taps, in a loop
// of its own, as the handset's shell does.
#pragma once

#include "platform/handset_shell/menu_resource.h"
#include "platform/winapi.h"

namespace device::handset_shell {

// Shows the pop-up with its bottom edge at `bottom`, against the left or the
// right edge of the screen, and returns the chosen command, or 0. The pop-up
// is owned by `owner` (the bar's window), so it stays in front of it when
// that window is brought forward, and goes with it.
UINT trackPopupMenu(const MenuItem &popup, HWND owner, bool alignRight,
                    int bottom);

} // namespace device::handset_shell
