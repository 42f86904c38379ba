// The play step and the pieces of it that both editions share.
#include "core/game.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

constexpr uint32_t MILLISECONDS_PER_SECOND = 1000;

} // namespace

Game::Game(HWND mainWindow, HINSTANCE moduleInstance)
    : window(mainWindow), instance(moduleInstance) {}

void Game::prepareGame() {
  canvas.attach(window);
  snake.setBitmap(loadBitmap(instance, BMP_SNAKE));
  snake.setHead(0, 0);
  snake.clearTrail();
  restartClock();
  statusBand.load(canvas, instance);
  for (int slot = 0; slot < FRUIT_KINDS; ++slot) {
    fruitSprites[slot].setBitmap(
        loadBitmap(instance, static_cast<UINT>(BMP_STRAWBERRY + slot)));
  }
  // After the fruit pictures, so the food borrows a live one.
  RECT field;
  placeFood(*StatusBand::playfield(&field, window));
}

bool Game::takeMessage(int &exitCode) {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (message.message == WM_QUIT) {
    exitCode = static_cast<int>(message.wParam);
    return true;
  }
  if (message.message == WM_KEYDOWN) {
    handleKey(static_cast<UINT>(message.wParam));
  }
  // Keys too: the window procedure passes them on to the default handling.
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return false;
}

void Game::restartClock() {
  lastMoveTime = 0;
  firstMovePending = true;
}

bool Game::moveDue(int movesPerSecond) {
  const uint32_t now = GetTickCount();
  if (movesPerSecond <= 0) {
    return false;
  }
  // Whole milliseconds, so the pace holds at any uptime; unsigned
  // subtraction gives the right elapsed time across the wrap of the count.
  const uint32_t elapsed = now - lastMoveTime;
  // Due once at least one interval has passed: elapsed >= 1000 / pace,
  // compared without dividing so no rounding shortens the interval.
  const bool intervalPassed =
      uint64_t{elapsed} * static_cast<uint64_t>(movesPerSecond) >=
      MILLISECONDS_PER_SECOND;
  if (!firstMovePending && !intervalPassed) {
    return false;
  }
  // The current time, not the previous due time plus an interval: time lost
  // in a modal box is not made up by a burst of moves.
  lastMoveTime = now;
  firstMovePending = false;
  return true;
}

bool Game::headOnTrail() const {
  const POINT head = snake.head();
  const CellRect headCell = CellRect::at(head.x, head.y);
  const std::vector<CellRect> &trail = snake.trail();
  return std::any_of(trail.begin(), trail.end(), [&](const CellRect &cell) {
    return hitsTrail(headCell, cell);
  });
}

void Game::playMove() {
  // The cells of the position before the move; drawScene paints over those
  // that are still part of the snake.
  eraseHead();
  eraseTail();

  RECT field;
  snake.advance(*StatusBand::playfield(&field, window));

  if (headOnTrail()) {
    MessageBoxW(window, L"You died!", L"Game Over!", MB_OK);
    newGame();
  }
  // After a new game this tests its fresh head against its fresh fruit.
  if (foodEaten()) {
    eraseFood();
    statusBand.setScore(statusBand.score() + FRUIT_POINTS);
    placeFood(*StatusBand::playfield(&field, window));
    snake.requestGrowth();
  }

  drawScene();
  // The band reaches the window with the next present.
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  statusBand.draw(canvas, &client);
}

void Game::drawScene() {
  const POINT head = snake.head();
  canvas.drawSprite(snake.bitmap(), head.x, head.y);
  for (const CellRect &cell : snake.trail()) {
    canvas.drawSprite(snake.bitmap(), cell.left, cell.top);
  }
  // Last, so the fruit covers any snake cell it lies on.
  canvas.drawSprite(food.bitmap, food.x, food.y);
  canvas.present();
}

void Game::eraseHead() {
  const POINT head = snake.head();
  canvas.fill(BLACK_BRUSH, CellRect::at(head.x, head.y).rect());
}

void Game::eraseTail() {
  if (snake.trail().empty()) {
    return;
  }
  const CellRect &tail = snake.trail().back();
  canvas.fill(BLACK_BRUSH, CellRect::at(tail.left, tail.top).rect());
}
