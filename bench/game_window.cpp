/*
 * Starts the device at the requested screen size, adds the program's resources as a module, opens
 * a visible window between the two bars and attaches the canvas to it; the destructor takes these
 * down in reverse, ending with the device itself.
 */
#include "bench/game_window.h"

#include "platform/startup/control.h"

#include <cstddef>

extern const unsigned char orvalis_program_resources[];
extern const std::size_t orvalis_program_resources_size;

namespace {

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}

} // namespace

GameWindow::GameWindow(int screenWidth, int screenHeight) {
  device::Options options;
  options.screenWidth = screenWidth;
  options.screenHeight = screenHeight;
  device::startup::start(options);
  // The taskbar above the window and the soft-key bar below it.
  const int bar = 26 * device::deviceScale(screenWidth, screenHeight);
  instance = device::startup::addModule(orvalis_program_resources,
                                        orvalis_program_resources_size, true);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = L"Bench";
  RegisterClassW(&wc);
  // At 240 x 320 the scale is 1, so the window starts at y = 26 and is 320 - 52 = 268 high.
  window = CreateWindowExW(0, L"Bench", L"Bench", WS_VISIBLE, 0, bar,
                           screenWidth, screenHeight - 2 * bar, nullptr,
                           nullptr, instance, nullptr);
  canvas.attach(window);
}

GameWindow::~GameWindow() {
  canvas.release();
  DestroyWindow(window);
  device::startup::stop();
}
