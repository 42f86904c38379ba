// SetForegroundWindow with the handset's bit 0: the window and the last
// active pop-up it owns come forward, as on the handset.
#include "platform/handset_shell_win32/handset_api.h"

#include <cstdint>

#undef SetForegroundWindow

BOOL WINAPI handsetSetForegroundWindow(HWND window) {
  const auto bits = reinterpret_cast<uintptr_t>(window);
  HWND plain = reinterpret_cast<HWND>(bits & ~uintptr_t(1));
  if (bits & 1) {
    // The owned box (an About box, a message box) rather than the window
    // under it, which the desktop would leave disabled behind it.
    if (HWND popup = GetLastActivePopup(plain))
      plain = popup;
  }
  return SetForegroundWindow(plain);
}
