/*
 * Moves the snake one cell per call: the trail takes the head's old place first, then the head
 * steps and wraps.
 */
#include "core/snake.h"

void Snake::setHead(LONG headX, LONG headY) {
  x = headX;
  y = headY;
}

void Snake::advance(const RECT &playfield) {
  const CellRect headCell = CellRect::at(x, y);
  if (growthRequested) {
    // The shift below overwrites this cell; what stays is the old tail.
    trailCells.push_back(headCell);
    growthRequested = false;
  }
  if (!trailCells.empty()) {
    // Runs from the tail forward, so each cell is copied before it is overwritten.
    for (size_t i = trailCells.size() - 1; i > 0; --i) {
      trailCells[i] = trailCells[i - 1];
    }
    trailCells[0] = headCell;
  }

  LONG newX = x;
  LONG newY = y;
  switch (direction) {
  case Direction::Up:
    newY = y - CELL_SIZE;
    // From y = 0 the step gives -16; with a bottom of 256 the head reappears at 240.
    if (newY < 0) {
      newY = playfield.bottom - CELL_SIZE;
    }
    break;
  case Direction::Right:
    newX = x + CELL_SIZE;
    if (newX >= playfield.right) {
      newX = playfield.left;
    }
    break;
  case Direction::Down:
    newY = y + CELL_SIZE;
    if (newY >= playfield.bottom) {
      newY = playfield.top;
    }
    break;
  case Direction::Left:
    newX = x - CELL_SIZE;
    if (newX < 0) {
      newX = playfield.right - CELL_SIZE;
    }
    break;
  }
  setHead(newX, newY);
}
