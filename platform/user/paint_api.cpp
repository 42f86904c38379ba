// Painting: invalidation, and the BeginPaint/EndPaint pair that validates.
#include "platform/device/device.h"
#include "platform/user/window_manager.h"

using device::Device;
using device::Trace;
using device::user::Window;
using device::user::windowManager;

// Returns null and touches nothing when the window is unknown or paint is null. Otherwise the
// pending update region becomes the region being painted, and the window procedure may be called
// for the erase before this returns.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  HDC dc = nullptr;
  if (w && paint) {
    *paint = PAINTSTRUCT{};
    dc = GetDC(window);
    // Read before validate runs, since the choice to erase must rest on the state from before the
    // window was validated.
    bool erase = w->erase;
    w->painting = true;
    // Window::eraseArea reads this region while painting is set, so both must be in place before
    // WM_ERASEBKGND goes out.
    w->paintRegion = w->update;
    // Validated before the erase, as the platform does, so that painting
    // that invalidates again is not lost.
    windowManager().validate(*w, nullptr);
    paint->hdc = dc;
    paint->rcPaint = w->paintRegion.bounds();
    paint->fErase = TRUE;
    // A non-zero answer to WM_ERASEBKGND means the background is done, so fErase becomes FALSE;
    // zero leaves the erasing to the caller.
    if (erase && !w->paintRegion.empty())
      paint->fErase = windowManager().callProc(*w, WM_ERASEBKGND,
                                               reinterpret_cast<WPARAM>(dc), 0)
                          ? FALSE
                          : TRUE;
    else
      paint->fErase = FALSE;
    // The erase handler may have destroyed the window, so the old pointer cannot be used until the
    // handle is looked up again.
    if ((w = windowManager().window(window)))
      w->painting = false;
  }
  return Device::get().trace().call(
      "BeginPaint", dc, window,
      device::TraceOutRect{paint ? &paint->rcPaint : nullptr});
}

// Only gives back the DC that BeginPaint took; the update region was already validated there.
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint) {
  Trace::Scope scope;
  BOOL r = FALSE;
  if (windowManager().window(window) && paint) {
    ReleaseDC(window, paint->hdc);
    r = TRUE;
  }
  return Device::get().trace().call("EndPaint", r, window);
}

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  if (w)
    windowManager().invalidate(*w, rect, erase != FALSE);
  return Device::get().trace().call("InvalidateRect", BOOL(w != nullptr),
                                    window, rect, erase);
}

BOOL WINAPI ValidateRect(HWND window, const RECT *rect) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  if (w)
    windowManager().validate(*w, rect);
  return Device::get().trace().call("ValidateRect", BOOL(w != nullptr), window,
                                    rect);
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  BOOL r = w && !w->update.empty();
  if (w && rect)
    *rect = w->update.bounds();
  (void)erase;
  return Device::get().trace().call("GetUpdateRect", r, window,
                                    device::TraceOutRect{rect});
}
