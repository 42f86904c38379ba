// What the desktop window costs: a frame in which every pixel changed, at
// zoom 1 and 3, beside a bare SDL2 window that copies the same number of
// pixels to its surface and updates it; and a poll point after the game put
// an unchanged frame on the screen. Needs a display (scripts/bench starts
// Xvfb); without one these report an error and the rest still run.
#include "platform/device/device.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int SCREEN_WIDTH = 240;
constexpr int SCREEN_HEIGHT = 320;
constexpr int BEZEL = 4; // screen pixels each side, as the device's window

// Frames drawn before the timing starts, on both sides.
constexpr int WARM_FRAMES = 8;

using Clock = std::chrono::steady_clock;

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The windowed device at a zoom, with two full-screen pictures to alternate:
// each copy to the screen changes every pixel.
class WindowedDevice {
public:
  explicit WindowedDevice(int zoom) {
    device::Options o;
    o.headless = false;
    o.zoom = zoom;
    device::startup::start(o);
    screen = GetDC(nullptr);
    for (int i = 0; i < 2; ++i) {
      dc[i] = CreateCompatibleDC(screen);
      picture[i] = CreateCompatibleBitmap(screen, SCREEN_WIDTH, SCREEN_HEIGHT);
      old[i] = SelectObject(dc[i], picture[i]);
      HBRUSH brush = CreateSolidBrush(i ? RGB(10, 200, 30) : RGB(200, 20, 90));
      RECT all{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
      FillRect(dc[i], &all, brush);
      DeleteObject(brush);
    }
    // A few frames first: the window's first ones pay for its set-up.
    for (int i = 0; i < WARM_FRAMES; ++i) {
      put(i & 1);
      device::Device::get().showScreen();
    }
  }
  ~WindowedDevice() {
    for (int i = 0; i < 2; ++i) {
      SelectObject(dc[i], old[i]);
      DeleteObject(picture[i]);
      DeleteDC(dc[i]);
    }
    ReleaseDC(nullptr, screen);
    device::startup::stop();
  }
  WindowedDevice(const WindowedDevice &) = delete;
  WindowedDevice &operator=(const WindowedDevice &) = delete;

  void put(int i) {
    BitBlt(screen, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, dc[i], 0, 0, SRCCOPY);
  }

  HDC screen;
  HDC dc[2];
  HBITMAP picture[2];
  HGDIOBJ old[2];
};

// Times only the poll point's own work (showScreen), not the drawing
// before it.
double timedPollPoint() {
  Clock::time_point t = Clock::now();
  device::Device::get().showScreen();
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void Figure_FrameToWindow(benchmark::State &state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  WindowedDevice d(int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    i ^= 1;
    d.put(i);
    state.SetIterationTime(timedPollPoint());
  }
}
BENCHMARK(Figure_FrameToWindow)
    ->Arg(1)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The game presents its back buffer every frame; in the menu that frame is
// mostly the one before.
void Figure_PollPointUnchanged(benchmark::State &state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  WindowedDevice d(1);
  d.put(0);
  device::Device::get().showScreen();
  for (auto _ : state) {
    d.put(0);
    state.SetIterationTime(timedPollPoint());
  }
}
BENCHMARK(Figure_PollPointUnchanged)->UseManualTime();

// A bare SDL2 window of the device window's size: the zoomed screen's
// pixels copied onto its surface, then SDL_UpdateWindowSurface.
void Baseline_SdlWindowUpdate(benchmark::State &state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  int zoom = int(state.range(0));
  // X's own window pixels (shared memory), as the device's window uses: the
  // fastest way SDL has to put a surface on the desktop.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window *w = SDL_CreateWindow(
      "baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      (SCREEN_WIDTH + 2 * BEZEL) * zoom, (SCREEN_HEIGHT + 2 * BEZEL) * zoom,
      SDL_WINDOW_SHOWN);
  SDL_Surface *s = SDL_GetWindowSurface(w);
  size_t rowBytes = size_t(SCREEN_WIDTH) * size_t(zoom) * 4;
  std::vector<uint8_t> frames[2] = {
      std::vector<uint8_t>(rowBytes * size_t(SCREEN_HEIGHT * zoom), 0x40),
      std::vector<uint8_t>(rowBytes * size_t(SCREEN_HEIGHT * zoom), 0xC0)};
  auto frame = [&](int i) {
    SDL_LockSurface(s);
    for (int y = 0; y < SCREEN_HEIGHT * zoom; ++y)
      std::memcpy(static_cast<uint8_t *>(s->pixels) +
                      size_t(y + BEZEL * zoom) * size_t(s->pitch) +
                      size_t(BEZEL * zoom) * 4,
                  frames[i].data() + size_t(y) * rowBytes, rowBytes);
    SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(w);
  };
  for (int i = 0; i < WARM_FRAMES; ++i)
    frame(i & 1);
  int i = 0;
  for (auto _ : state) {
    i ^= 1;
    Clock::time_point t = Clock::now();
    frame(i);
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - t).count());
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
}
BENCHMARK(Baseline_SdlWindowUpdate)
    ->Arg(1)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// SDL's own way to put a screen zoomed in a window: SDL_BlitScaled of a
// 240 x 320 surface of the screen's format onto the window's surface
// (SDL's nearest-neighbour stretch; a plain blit at zoom 1), then
// SDL_UpdateWindowSurfaceRects of the screen's square, as the device does.
void Baseline_SdlBlitScaled(benchmark::State &state) {
  if (!haveDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  int zoom = int(state.range(0));
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window *w = SDL_CreateWindow(
      "baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      (SCREEN_WIDTH + 2 * BEZEL) * zoom, (SCREEN_HEIGHT + 2 * BEZEL) * zoom,
      SDL_WINDOW_SHOWN);
  SDL_Surface *s = SDL_GetWindowSurface(w);
  SDL_Surface *screens[2];
  for (int i = 0; i < 2; ++i) {
    screens[i] = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT,
                                                32, s->format->format);
    SDL_FillRect(screens[i], nullptr,
                 SDL_MapRGB(s->format, i ? 10 : 200, i ? 200 : 20, 90));
  }
  SDL_Rect out{BEZEL * zoom, BEZEL * zoom, SCREEN_WIDTH * zoom,
               SCREEN_HEIGHT * zoom};
  auto frame = [&](int i) {
    SDL_Rect to = out;
    if (zoom == 1)
      SDL_BlitSurface(screens[i], nullptr, s, &to);
    else
      SDL_BlitScaled(screens[i], nullptr, s, &to);
    SDL_UpdateWindowSurfaceRects(w, &out, 1);
  };
  for (int i = 0; i < WARM_FRAMES; ++i)
    frame(i & 1);
  int i = 0;
  for (auto _ : state) {
    i ^= 1;
    Clock::time_point t = Clock::now();
    frame(i);
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - t).count());
  }
  for (SDL_Surface *screen : screens)
    SDL_FreeSurface(screen);
  SDL_DestroyWindow(w);
  SDL_Quit();
}
BENCHMARK(Baseline_SdlBlitScaled)
    ->Arg(1)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
