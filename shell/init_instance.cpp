/*
 * Brings the program from process start to a visible main window, or reports that it should end.
 * The title and class name loaded from resources serve both to find a running copy and to create
 * this one's window. Creation runs windowProc, which sets g_menuBar, and the window is then
 * shortened before it is shown.
 */
#include "shell/init_instance.h"

#include "resources/resource.h"
#include "shell/globals.h"
#include "shell/window_proc.h"

namespace {
constexpr int TEXT_BUFFER = 100;
}

ATOM registerWindowClass(HINSTANCE instance, LPCWSTR className) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCE(ICON_APP));
  wc.hCursor = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  return RegisterClassW(&wc);
}

bool initInstance(HINSTANCE instance, int showCommand) {
  // Must come before the window is created: its WM_CREATE handler reads the bar's resources
  // through this handle.
  g_instance = instance;
  SHInitExtraControls();

  WCHAR title[TEXT_BUFFER];
  WCHAR className[TEXT_BUFFER];
  LoadStringW(instance, STR_TITLE, title, TEXT_BUFFER);
  LoadStringW(instance, STR_CLASS, className, TEXT_BUFFER);

  // A copy already running comes forward, with the pop-ups it owns, and
  // this one ends.
  if (HWND running = FindWindowW(className, title)) {
    // The low bit set in the handle is the request for the owned pop-ups.
    SetForegroundWindow(
        reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(running) | 1));
    return false;
  }

  if (registerWindowClass(instance, className) == 0)
    return false;

  HWND window = CreateWindowExW(0, className, title, WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, nullptr);
  if (!window)
    return false;
  g_mainWindow = window;

  // The menu bar was made while the window was created: leave it its room.
  if (g_menuBar) {
    RECT windowRect;
    RECT barRect;
    GetWindowRect(window, &windowRect);
    GetWindowRect(g_menuBar, &barRect);
    // Only the bottom edge moves: with a bar 26 high, a bottom of 294 becomes 268.
    windowRect.bottom -= barRect.bottom - barRect.top;
    MoveWindow(window, windowRect.left, windowRect.top,
               windowRect.right - windowRect.left,
               windowRect.bottom - windowRect.top, FALSE);
  }

  ShowWindow(window, showCommand);
  UpdateWindow(window);
  return true;
}
