// The default handling of the messages a window procedure passes on.
#include "platform/device/device.h"
#include "platform/user/window_manager.h"

using device::Device;
using device::Trace;
using device::TraceParams;
using device::user::Window;

// A handle that names no window does nothing and gives 0, but the call is still traced.
LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  Trace::Scope scope;
  device::user::WindowManager &wm = Device::get().windows();
  device::user::Window *w = wm.window(window);
  LRESULT r = 0;
  if (w) {
    switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      break;
    case WM_ERASEBKGND: {
      // The class brush over what is being painted (the whole client area
      // outside BeginPaint).
      HBRUSH brush = w->windowClass ? w->windowClass->background : nullptr;
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (brush && dc) {
        for (const RECT &area : w->eraseArea())
          FillRect(dc, &area, brush);
        // 1 tells the sender that the background is painted; without a class brush or a DC the
        // answer stays 0.
        r = 1;
      }
      break;
    }
    case WM_PAINT: {
      // Beginning and ending a paint with nothing drawn marks the area as valid, so that WM_PAINT
      // does not keep coming back.
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      break;
    }
    case WM_SETTEXT:
      SetWindowTextW(window, reinterpret_cast<LPCWSTR>(lParam));
      r = TRUE;
      break;
    default:
      break;
    }
  }
  // Uses the handle and not w, because DestroyWindow may have ended the window by now.
  return Device::get().trace().call("DefWindowProcW", r, window,
                                    TraceParams{message, wParam, lParam});
}
