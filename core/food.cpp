// The fruit: where it goes, when it is eaten, and collisions with the trail.
#include "core/game.h"

namespace {

// Fruit slot for each kind. Kinds 1 and 2 cross over: kind 1 is the orange
// in slot 2, kind 2 the banana in slot 1.
constexpr int FRUIT_SLOT_OF_KIND[FRUIT_KINDS] = {0, 2, 1, 3, 4};

// A place along one axis for a fruit in a playfield extent pixels long. A
// playfield of one cell or less has no room to choose from: the fruit goes
// to 0 instead of taking a remainder by zero or a negative number.
LONG placeOnAxis(int randomValue, LONG extent) {
  const LONG room = extent - CELL_SIZE;
  return room > 0 ? randomValue % room : 0;
}

} // namespace

void Game::placeFood(const RECT &playfield) {
  // Seeded on every call: two placements in the same millisecond agree.
  srand(GetTickCount());
  const int kindValue = rand();
  const int xValue = rand();
  const int yValue = rand();
  food.x = placeOnAxis(xValue, playfield.right);
  food.y = placeOnAxis(yValue, playfield.bottom);
  food.bitmap =
      fruitSprites[FRUIT_SLOT_OF_KIND[kindValue % FRUIT_KINDS]].bitmap();
}

bool Game::foodEaten() const {
  // Inclusive bounds: cells that only share an edge or a corner count.
  const POINT head = snake.head();
  return head.x <= food.x + CELL_SIZE && head.x + CELL_SIZE >= food.x &&
         head.y <= food.y + CELL_SIZE && head.y + CELL_SIZE >= food.y;
}

void Game::eraseFood() {
  canvas.fill(BLACK_BRUSH, CellRect::at(food.x, food.y).rect());
}

bool Game::hitsTrail(const CellRect &headCell, const CellRect &trailCell) {
  return headCell == trailCell;
}
