// A small program for the device itself: it registers a class, makes a
// window that draws through a back buffer, and runs the message loop until
// the window ends on Escape.
#include "tools/demo/demo_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
  WCHAR title[64];
  LoadStringW(instance, 1, title, 64);
  if (!registerDemoClass(instance))
    return 1;
  HWND window = createDemoWindow(instance, title);
  if (!window)
    return 1;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return int(msg.wParam);
}
