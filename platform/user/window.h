// A window and its class, as the window manager keeps them.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/presentation.h"
#include "platform/gdi/region.h"
#include "platform/user/dialog_state.h"
#include "platform/winapi.h"

#include <memory>
#include <string>
#include <vector>

namespace device::user {

struct WindowClass {
  std::wstring name; // compared without case
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
  bool deviceOwned = false; // the device's own bars, boxes and controls
  bool takesFocus = true;   // false for the soft-key bar and pop-up menus
};

// What a window of a device class keeps besides (a menu bar's buttons...).
struct WindowData {
  virtual ~WindowData() = default;
};

struct Window : Object {
  static constexpr Kind KIND = Kind::Window;
  Window() : Object(KIND) {}

  HWND hwnd() const { return reinterpret_cast<HWND>(handle); }

  const WindowClass *windowClass = nullptr;
  WNDPROC proc = nullptr;
  std::wstring title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};                // in screen pixels, for children too
  HWND parent = nullptr;      // children only
  HWND owner = nullptr;       // top-level windows: the window they belong to
  std::vector<HWND> children; // bottom to top
  HINSTANCE instance = nullptr;
  int id = 0;
  bool visible = false;
  bool enabled = true;
  bool destroying = false;

  // Painting: the part that needs painting (client pixels), whether it
  // wants erasing, and the part being painted between BeginPaint and
  // EndPaint.
  gdi::Region update;
  bool erase = false;
  bool painting = false;
  gdi::Region paintRegion;

  HWND menuBar = nullptr; // the soft-key bar the shell made for this window
  // A soft-key bar's own keys, left and right, as the shell labelled them.
  std::vector<SoftKey> softKeys;
  std::unique_ptr<DialogState> dialog;
  std::unique_ptr<WindowData> data;

  bool deviceOwned() const { return windowClass && windowClass->deviceOwned; }
  bool takesFocus() const { return windowClass && windowClass->takesFocus; }
  bool isChild() const { return (style & WS_CHILD) != 0; }
  RECT clientRect() const {
    return RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  }
  // What WM_ERASEBKGND paints: the part being painted, or the whole client
  // area when the message comes from elsewhere.
  std::vector<RECT> eraseArea() const {
    return painting ? paintRegion.rects : std::vector<RECT>{clientRect()};
  }
};

// A window that another process on the same device has, as FindWindowW
// found it.
struct RemoteWindow : Object {
  static constexpr Kind KIND = Kind::RemoteWindow;
  RemoteWindow() : Object(KIND) {}
  int pid = 0;
  uint64_t startTime = 0;
  uintptr_t remoteHandle = 0;
  std::wstring title; // as its process listed it
};

} // namespace device::user
