// What one frame of the game costs on the device: a menu frame (the whole
// menu drawn, the pointer by the keyed blit, presented), and the drawing of
// one move with a long snake. Each is judged against its frame's time
// budget: 30 ms a menu frame, 1/15 s a move at the fastest pace.
#include "bench/game_window.h"
#include "core/difficulty_menu.h"
#include "core/snake.h"
#include "draw/canvas.h"
#include "platform/startup/control.h"
#include "platform/winapi.h"
#include "resources/resource.h"

#include <benchmark/benchmark.h>

namespace {

void MenuFrame(benchmark::State &state) {
  GameWindow g;
  DifficultyMenu menu;
  menu.reset(g.canvas, g.instance);
  menu.addItem(L"Easy");
  menu.addItem(L"Medium");
  menu.addItem(L"Hard");
  RECT client = {0, 0, 240, 268};
  for (auto _ : state) {
    menu.draw(client, g.canvas);
    g.canvas.present();
  }
  state.counters["budget_ms"] = 30;
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMicrosecond);

// The drawing of one move: the head, every trail cell and the fruit, then
// the present; the trail as long as the argument.
void MoveFrame(benchmark::State &state) {
  GameWindow g;
  Snake snake;
  snake.setBitmap(loadBitmap(g.instance, BMP_SNAKE));
  HBITMAP fruit = loadBitmap(g.instance, BMP_GRAPES);
  const RECT field = {0, 0, 240, 192};
  for (int64_t i = 0; i < state.range(0); ++i) {
    snake.requestGrowth();
    snake.advance(field);
  }
  for (auto _ : state) {
    const POINT head = snake.head();
    g.canvas.drawSprite(snake.bitmap(), head.x, head.y);
    for (const CellRect &cell : snake.trail())
      g.canvas.drawSprite(snake.bitmap(), cell.left, cell.top);
    g.canvas.drawSprite(fruit, 100, 100);
    g.canvas.present();
  }
  DeleteObject(fruit);
  state.counters["budget_ms"] = 1000.0 / 15;
}
BENCHMARK(MoveFrame)->Arg(1)->Arg(40)->Arg(179)->Unit(benchmark::kMicrosecond);

} // namespace
