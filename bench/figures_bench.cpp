// The device's share of the game's drawing, each beside what SDL2 or the C
// library does for the same pixels: one snake cell, the keyed menu pointer
// and the status band. scripts/bench reads these by name.
#include "bench/allocation_count.h"
#include "bench/game_window.h"
#include "core/geometry.h"
#include "draw/canvas.h"
#include "draw/colour_keyed_blit.h"
#include "draw/status_band.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "resources/resource.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int WIDTH = GameWindow::WIDTH;
constexpr int HEIGHT = GameWindow::HEIGHT;
constexpr int CELL = 16;
// Cells laid over the field one after another, so that every position of
// the field is drawn (and the caches see what the game's moves give them).
constexpr int CELLS_ACROSS = WIDTH / CELL;
constexpr int CELLS_DOWN = 192 / CELL;

// A 24-bit SDL surface with the pixels of a 24-bit bitmap of the device, so
// both sides copy the same picture.
SDL_Surface *sdlCopyOf(HBITMAP bitmap) {
  BITMAP b = {};
  GetObjectW(bitmap, sizeof b, &b);
  SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, b.bmWidth, b.bmHeight, 24,
                                                  SDL_PIXELFORMAT_BGR24);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto *pixels = static_cast<Uint8 *>(s->pixels);
  for (int y = 0; y < b.bmHeight; ++y)
    for (int x = 0; x < b.bmWidth; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      Uint8 *p = pixels + y * s->pitch + x * 3;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return s;
}

SDL_Surface *sdlBackBuffer() {
  return SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32,
                                        SDL_PIXELFORMAT_RGB888);
}

// One snake cell: the 16 x 16 24-bit picture copied onto the 32-bit back
// buffer with SRCCOPY, as the game draws each cell of its trail.
void Figure_CellBitBlt(benchmark::State &state) {
  GameWindow g;
  HBITMAP cell = loadBitmap(g.instance, BMP_SNAKE);
  HDC sprite = CreateCompatibleDC(g.canvas.backBuffer());
  HGDIOBJ old = SelectObject(sprite, cell);
  // The first copy of a picture keeps its 32-bit pixels (one allocation,
  // once); every copy after it must allocate nothing.
  BitBlt(g.canvas.backBuffer(), 0, 0, CELL, CELL, sprite, 0, 0, SRCCOPY);
  int i = 0;
  long before = allocationCount();
  for (auto _ : state) {
    int x = (i % CELLS_ACROSS) * CELL, y = (i / CELLS_ACROSS) * CELL;
    benchmark::DoNotOptimize(
        BitBlt(g.canvas.backBuffer(), x, y, CELL, CELL, sprite, 0, 0, SRCCOPY));
    i = (i + 1) % (CELLS_ACROSS * CELLS_DOWN);
  }
  state.counters["allocations"] =
      double(allocationCount() - before) / double(state.iterations());
  SelectObject(sprite, old);
  DeleteDC(sprite);
  DeleteObject(cell);
}
BENCHMARK(Figure_CellBitBlt);

// A cell erased as the game erases the tail: FillRect with a stock brush.
void Figure_FillRect(benchmark::State &state) {
  GameWindow g;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  int i = 0;
  long before = allocationCount();
  for (auto _ : state) {
    RECT cell{(i % CELLS_ACROSS) * CELL, (i / CELLS_ACROSS) * CELL, 0, 0};
    cell.right = cell.left + CELL;
    cell.bottom = cell.top + CELL;
    benchmark::DoNotOptimize(FillRect(g.canvas.backBuffer(), &cell, black));
    i = (i + 1) % (CELLS_ACROSS * CELLS_DOWN);
  }
  state.counters["allocations"] =
      double(allocationCount() - before) / double(state.iterations());
}
BENCHMARK(Figure_FillRect);

// The same cell as the game draws it: the picture selected, copied with the
// client area's extent, and put back.
void Figure_CellDrawSprite(benchmark::State &state) {
  GameWindow g;
  HBITMAP cell = loadBitmap(g.instance, BMP_SNAKE);
  int i = 0;
  for (auto _ : state) {
    int x = (i % CELLS_ACROSS) * CELL, y = (i / CELLS_ACROSS) * CELL;
    g.canvas.drawSprite(cell, x, y);
    i = (i + 1) % (CELLS_ACROSS * CELLS_DOWN);
  }
  DeleteObject(cell);
}
BENCHMARK(Figure_CellDrawSprite);

void Baseline_CellSdlBlit(benchmark::State &state) {
  GameWindow g;
  HBITMAP cell = loadBitmap(g.instance, BMP_SNAKE);
  SDL_Surface *from = sdlCopyOf(cell);
  SDL_Surface *to = sdlBackBuffer();
  int i = 0;
  for (auto _ : state) {
    SDL_Rect at{(i % CELLS_ACROSS) * CELL, (i / CELLS_ACROSS) * CELL, CELL,
                CELL};
    benchmark::DoNotOptimize(SDL_BlitSurface(from, nullptr, to, &at));
    i = (i + 1) % (CELLS_ACROSS * CELLS_DOWN);
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  DeleteObject(cell);
}
BENCHMARK(Baseline_CellSdlBlit);

// The menu's pointer, drawn with the game's colour key.
void Figure_KeyedPointer(benchmark::State &state) {
  GameWindow g;
  HBITMAP pointer = loadBitmap(g.instance, BMP_MENU_POINTER);
  for (auto _ : state)
    g.canvas.drawSpriteKeyed(pointer, 56, 100, RGB(0, 0, 0));
  DeleteObject(pointer);
}
BENCHMARK(Figure_KeyedPointer)->Unit(benchmark::kMicrosecond);

// The device's part: every call drawSpriteKeyed makes, in its order, with
// the merge left out. With the merge alone beside it, the two make the
// figure above.
struct KeyedPointerCalls {
  explicit KeyedPointerCalls(GameWindow &g)
      : g(g), pointer(loadBitmap(g.instance, BMP_MENU_POINTER)),
        sprite(CreateCompatibleDC(g.canvas.backBuffer())) {}
  ~KeyedPointerCalls() {
    DeleteDC(sprite);
    DeleteObject(pointer);
  }
  KeyedPointerCalls(const KeyedPointerCalls &) = delete;
  KeyedPointerCalls &operator=(const KeyedPointerCalls &) = delete;

  // Up to the merge: both sections made, selected and filled. The caller
  // merges (or not) and calls finish.
  void start() {
    previous = SelectObject(sprite, pointer);
    BITMAP size = {};
    GetObjectW(pointer, sizeof size, &size);
    width = size.bmWidth;
    height = size.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC back = g.canvas.backBuffer();
    patchBitmap =
        CreateDIBSection(back, &info, DIB_RGB_COLORS, &patchBits, nullptr, 0);
    copyBitmap =
        CreateDIBSection(back, &info, DIB_RGB_COLORS, &copyBits, nullptr, 0);
    patchDC = CreateCompatibleDC(back);
    oldPatch = SelectObject(patchDC, patchBitmap);
    copyDC = CreateCompatibleDC(sprite);
    oldCopy = SelectObject(copyDC, copyBitmap);
    BitBlt(patchDC, 0, 0, width, height, back, 56, 100, SRCCOPY);
    BitBlt(copyDC, 0, 0, width, height, sprite, 0, 0, SRCCOPY);
  }
  void finish() {
    BitBlt(g.canvas.backBuffer(), 56, 100, width, height, patchDC, 0, 0,
           SRCCOPY);
    SelectObject(patchDC, oldPatch);
    SelectObject(copyDC, oldCopy);
    DeleteObject(patchBitmap);
    DeleteObject(copyBitmap);
    DeleteDC(patchDC);
    DeleteDC(copyDC);
    SelectObject(sprite, previous);
  }

  GameWindow &g;
  HBITMAP pointer;
  HDC sprite;
  HGDIOBJ previous = nullptr, oldPatch = nullptr, oldCopy = nullptr;
  HBITMAP patchBitmap = nullptr, copyBitmap = nullptr;
  HDC patchDC = nullptr, copyDC = nullptr;
  void *patchBits = nullptr, *copyBits = nullptr;
  int width = 0, height = 0;
};

void Figure_KeyedPointerDevicePart(benchmark::State &state) {
  GameWindow g;
  KeyedPointerCalls calls(g);
  for (auto _ : state) {
    calls.start();
    benchmark::DoNotOptimize(calls.patchBits);
    benchmark::ClobberMemory();
    calls.finish();
  }
}
BENCHMARK(Figure_KeyedPointerDevicePart)->Unit(benchmark::kMicrosecond);

void Figure_KeyedPointerMerge(benchmark::State &state) {
  GameWindow g;
  KeyedPointerCalls calls(g);
  calls.start();
  // Which pixels are taken depends only on the copy, so merging the same
  // patch again makes the same choices and the same writes.
  for (auto _ : state) {
    mergeUnkeyed(static_cast<BYTE *>(calls.patchBits),
                 static_cast<const BYTE *>(calls.copyBits), calls.width,
                 calls.height, RGB(0, 0, 0));
    benchmark::ClobberMemory();
  }
  calls.finish();
}
BENCHMARK(Figure_KeyedPointerMerge)->Unit(benchmark::kMicrosecond);

void Baseline_KeyedSdlBlit(benchmark::State &state) {
  GameWindow g;
  HBITMAP pointer = loadBitmap(g.instance, BMP_MENU_POINTER);
  SDL_Surface *from = sdlCopyOf(pointer);
  SDL_SetColorKey(from, SDL_TRUE, SDL_MapRGB(from->format, 0, 0, 0));
  SDL_Surface *to = sdlBackBuffer();
  for (auto _ : state) {
    SDL_Rect at{56, 100, from->w, from->h};
    benchmark::DoNotOptimize(SDL_BlitSurface(from, nullptr, to, &at));
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  DeleteObject(pointer);
}
BENCHMARK(Baseline_KeyedSdlBlit)->Unit(benchmark::kMicrosecond);

// The band as the game draws it on a screen of the given size, and the
// memcpy of its bytes on the 32-bit back buffer: the rows under the
// playfield, the band's and those that do not make a whole cell.
void statusBand(benchmark::State &state, int screenWidth, int screenHeight) {
  GameWindow g(screenWidth, screenHeight);
  StatusBand band;
  band.load(g.canvas, g.instance);
  band.setScore(1234);
  const RECT client = g.canvas.clientRect();
  for (auto _ : state)
    band.draw(g.canvas, &client);
}

void statusBandMemcpy(benchmark::State &state, int screenWidth,
                      int screenHeight) {
  const int bar = 26 * device::deviceScale(screenWidth, screenHeight);
  const int clientHeight = screenHeight - 2 * bar;
  const size_t rows = STATUS_BAND_HEIGHT + clientHeight % CELL_SIZE;
  const size_t bytes = rows * size_t(screenWidth) * 4;
  std::vector<uint8_t> source(bytes, 7), copy(bytes + 4096);
  const uint8_t *from = source.data();
  uint8_t *to = copy.data();
  // Two blocks can land within a few bytes of each other modulo 4 KiB (they
  // do at 640x480), where the C library's copy runs twenty times slower
  // than anywhere else; the copy then goes half a page further on.
  const uintptr_t apart = (uintptr_t(to) - uintptr_t(from)) % 4096;
  if (apart < 256 || apart > 4096 - 256)
    to += 2048;
  for (auto _ : state) {
    std::memcpy(to, from, bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
}

void Figure_StatusBand(benchmark::State &state) { statusBand(state, 240, 320); }
BENCHMARK(Figure_StatusBand)->Unit(benchmark::kMicrosecond);

void Baseline_StatusBandMemcpy(benchmark::State &state) {
  statusBandMemcpy(state, 240, 320);
}
BENCHMARK(Baseline_StatusBandMemcpy)->Unit(benchmark::kMicrosecond);

// The same on each screen of the cost-growth table (width, height).
void screenSizes(benchmark::internal::Benchmark *b) {
  for (auto [w, h] : {std::pair{240, 320}, std::pair{480, 640},
                      std::pair{640, 480}, std::pair{480, 480}})
    b->Args({w, h});
}

void Figure_StatusBandScreen(benchmark::State &state) {
  statusBand(state, int(state.range(0)), int(state.range(1)));
}
BENCHMARK(Figure_StatusBandScreen)
    ->Apply(screenSizes)
    ->Unit(benchmark::kMicrosecond);

void Baseline_StatusBandMemcpyScreen(benchmark::State &state) {
  statusBandMemcpy(state, int(state.range(0)), int(state.range(1)));
}
BENCHMARK(Baseline_StatusBandMemcpyScreen)
    ->Apply(screenSizes)
    ->Unit(benchmark::kMicrosecond);

} // namespace
