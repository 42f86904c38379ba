// The message loop that a modal box or dialog runs nested inside its
// caller's: the owner is disabled meanwhile, and the loop ends when its end
// flag is set (by the box itself, EndDialog, or the desktop window closing).
#pragma once

#include "platform/winapi.h"

#include <functional>

namespace device::user {

// `filter` sees every message first and returns true when it handled it.
// A WM_QUIT taken here ends the loop and is posted again for the caller's
// loop, as the platform does.
void runModalLoop(HWND window, HWND owner, bool &ended,
                  const std::function<bool(const MSG &)> &filter);

} // namespace device::user
