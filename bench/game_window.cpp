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

GameWindow::GameWindow() {
  device::startup::start(device::Options{});
  instance = device::startup::addModule(orvalis_program_resources,
                                        orvalis_program_resources_size, true);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = L"Bench";
  RegisterClassW(&wc);
  window = CreateWindowExW(0, L"Bench", L"Bench", WS_VISIBLE, 0, 26, WIDTH,
                           HEIGHT, nullptr, nullptr, instance, nullptr);
  canvas.attach(window);
}

GameWindow::~GameWindow() {
  canvas.release();
  DestroyWindow(window);
  device::startup::stop();
}
