// The window manager's API: classes, windows, geometry and activation.
#include "platform/device/device.h"
#include "platform/user/taskbar.h"
#include "platform/user/window_manager.h"

#include <algorithm>
#include <cwchar>

using device::Device;
using device::Trace;
using device::user::Window;
using device::user::windowManager;
using device::user::WindowManager;

ATOM WINAPI RegisterClassW(const WNDCLASSW *wndClass) {
  Trace::Scope scope;
  // The false marks the class as the program's own. The result is 0 for a null or empty name, an
  // atom in place of a name, a missing procedure or a name already registered.
  ATOM a = wndClass ? windowManager().registerClass(*wndClass, false) : 0;
  return Device::get().trace().call("RegisterClassW", unsigned(a),
                                    wndClass ? wndClass->lpszClassName
                                             : static_cast<LPCWSTR>(nullptr));
}

// Classes are looked up by name or atom alone; the instance is only traced. The call fails for the
// device's own classes and while a window of the class still exists.
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  Trace::Scope scope;
  BOOL r = windowManager().unregisterClass(className);
  return Device::get().trace().call("UnregisterClassW", r, className, instance);
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className,
                            LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  Trace::Scope scope;
  HWND h = nullptr;
  // An unknown class leaves the handle null. The menu argument travels on as the window's id, so a
  // control created with menu 5 is the one GetDlgItem finds under 5. WM_CREATE and WM_SIZE reach
  // the window procedure before the caller has the handle, and the result is null if WM_CREATE
  // answers -1 or the window is gone by the end.
  if (const device::user::WindowClass *c = windowManager().findClass(className))
    h = windowManager().create(
        exStyle, *c, windowName, style, x, y, width, height, parent,
        int(reinterpret_cast<uintptr_t>(menu)), instance, param);
  return Device::get().trace().call(
      "CreateWindowExW", h, device::TraceHex{exStyle}, className, windowName,
      device::TraceHex{style}, x, y, width, height, parent, menu, instance);
}

// FALSE also for a window already being destroyed, so a second call from its own WM_DESTROY
// handler does nothing.
BOOL WINAPI DestroyWindow(HWND window) {
  Trace::Scope scope;
  BOOL r = windowManager().destroy(window);
  return Device::get().trace().call("DestroyWindow", r, window);
}

BOOL WINAPI IsWindow(HWND window) {
  Trace::Scope scope;
  return Device::get().trace().call(
      "IsWindow", BOOL(windowManager().window(window) != nullptr), window);
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  if (w && rect)
    *rect = w->rect;
  return Device::get().trace().call("GetWindowRect", BOOL(w && rect), window,
                                    device::TraceOutRect{rect});
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // The client area is as large as the window itself and starts at 0,0; no room is taken off for a
  // frame.
  if (w && rect)
    *rect = w->clientRect();
  return Device::get().trace().call("GetClientRect", BOOL(w && rect), window,
                                    device::TraceOutRect{rect});
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height,
                       BOOL repaint) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  if (w) {
    // A child's position is given relative to its parent, but rectangles are kept in screen
    // pixels. With the parent at 10,30, a child moved to 5,7 is stored at 15,37.
    if (w->isChild())
      if (Window *p = windowManager().window(w->parent)) {
        x += p->rect.left;
        y += p->rect.top;
      }
    // Negative sizes become 0, so right and bottom never fall below left and top. The manager
    // shifts the children along and sends WM_SIZE only if the size changed.
    windowManager().move(
        *w, RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)},
        repaint != FALSE);
  }
  return Device::get().trace().call("MoveWindow", BOOL(w != nullptr), window, x,
                                    y, width, height, repaint);
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // Any command other than SW_HIDE shows the window. The result is the former visibility, not
  // success, and a window already in the wanted state is left as it is.
  BOOL was = w ? windowManager().show(*w, showCommand != SW_HIDE) : FALSE;
  return Device::get().trace().call("ShowWindow", was, window, showCommand);
}

BOOL WINAPI UpdateWindow(HWND window) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // The procedure is called directly instead of through the queue, so the painting is done on
  // return. A hidden window, or one with nothing to paint, gets no message but still yields TRUE.
  if (w && w->visible && !w->update.empty())
    windowManager().callProc(*w, WM_PAINT, 0, 0);
  // The paint handler may have destroyed the window, so w is only compared with null here and must
  // not be dereferenced.
  return Device::get().trace().call("UpdateWindow", BOOL(w != nullptr), window);
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // Taken before the state changes, because the result tells whether the window was disabled until
  // now.
  BOOL wasDisabled = w && !w->enabled;
  if (w)
    windowManager().enable(*w, enable != FALSE);
  return Device::get().trace().call("EnableWindow", wasDisabled, window,
                                    enable);
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  return Device::get().trace().call("IsWindowEnabled", BOOL(w && w->enabled),
                                    window);
}

BOOL WINAPI IsWindowVisible(HWND window) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  return Device::get().trace().call("IsWindowVisible", BOOL(w && w->visible),
                                    window);
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  Trace::Scope scope;
  // This process's windows are searched first, then those of other processes on the same device.
  // The handle may therefore stand for a RemoteWindow, which SetForegroundWindow accepts too. A
  // null class or title matches any.
  HWND h = windowManager().find(className, windowName);
  return Device::get().trace().call("FindWindowW", h, className, windowName);
}

BOOL WINAPI SetForegroundWindow(HWND window) {
  Trace::Scope scope;
  // Bit 0 set asks for the window together with the pop-ups it owns: the
  // device clears it before looking the handle up.
  uintptr_t value = reinterpret_cast<uintptr_t>(window);
  // A value of 0x1235 asks for window 0x1234 with its pop-ups; the trace below still records
  // 0x1235.
  BOOL r = windowManager().setForeground(
      reinterpret_cast<HWND>(value & ~uintptr_t{1}), (value & 1) != 0);
  return Device::get().trace().call("SetForegroundWindow", r, window);
}

HWND WINAPI GetForegroundWindow(void) {
  Trace::Scope scope;
  return Device::get().trace().call("GetForegroundWindow",
                                    windowManager().active());
}

HWND WINAPI GetParent(HWND window) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // One field is used for each kind of window: a child answers with its parent, a top-level window
  // with its owner, which may be null.
  HWND p = w ? (w->isChild() ? w->parent : w->owner) : nullptr;
  return Device::get().trace().call("GetParent", p, window);
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Trace::Scope scope;
  HWND found = nullptr;
  // Looks at direct children only, from bottom to top, and the first match wins when ids repeat.
  if (device::user::Window *w = windowManager().window(dialog))
    for (HWND c : w->children)
      if (Window *cw = windowManager().window(c); cw && cw->id == id) {
        found = c;
        break;
      }
  return Device::get().trace().call("GetDlgItem", found, dialog, id);
}

int WINAPI GetDlgCtrlID(HWND window) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  // 0 stands both for an unknown window and for a window whose id is 0.
  return Device::get().trace().call("GetDlgCtrlID", w ? w->id : 0, window);
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  if (w) {
    // Null text gives an empty title. The title must be stored before titleChanged, which repaints
    // and publishes it to other processes.
    w->title = text ? text : L"";
    windowManager().titleChanged(*w);
  }
  return Device::get().trace().call("SetWindowTextW", BOOL(w != nullptr),
                                    window, text);
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int maxCount) {
  Trace::Scope scope;
  device::user::Window *w = windowManager().window(window);
  int n = 0;
  // The check on maxCount comes first because maxCount - 1 is cast to an unsigned size and would
  // wrap for 0. When it fails, the buffer is left untouched.
  if (w && buffer && maxCount > 0) {
    // One place is kept for the terminator: with maxCount 5, a title of 7 characters is cut to 4.
    n = int(std::min<size_t>(w->title.size(), size_t(maxCount - 1)));
    std::wmemcpy(buffer, w->title.c_str(), size_t(n));
    buffer[n] = 0;
  }
  return Device::get().trace().call("GetWindowTextW", n, window);
}

int WINAPI GetSystemMetrics(int index) {
  Trace::Scope scope;
  Device &d = Device::get();
  // Only the screen's width and height are known; any other index answers 0.
  int v = index == SM_CXSCREEN   ? d.screen().width()
          : index == SM_CYSCREEN ? d.screen().height()
                                 : 0;
  return d.trace().call("GetSystemMetrics", v, index);
}
