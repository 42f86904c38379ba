// The player's snake: the head (the Sprite part), its heading and the trail
// of body cells that follows it.
#pragma once

#include "core/geometry.h"
#include "core/sprite.h"
#include "platform/winapi.h"

#include <vector>

class Snake : public Sprite {
public:
  // Turns the snake for an arrow key; other keys change nothing. The menu
  // edition refuses a turn straight back, the fixed-pace one allows it.
  void steer(UINT key);
  // One move: the trail follows the head, the head steps one cell and wraps
  // at the edges of the playfield (whose left and top are 0).
  void advance(const RECT &playfield);
  // Grows the snake by one cell at its next move.
  void requestGrowth() { growthRequested = true; }

  void setHead(LONG headX, LONG headY);
  POINT head() const { return POINT{x, y}; }

  // Cell 0 is the cell the head left last; the last cell is the tail end.
  const std::vector<CellRect> &trail() const { return trailCells; }
  void clearTrail() { trailCells.clear(); }

  Direction heading() const { return direction; }
  bool growthPending() const { return growthRequested; }

private:
  // The first game starts heading right, so the snake moves as soon as a
  // difficulty is chosen; later games keep the heading the last one ended in.
  Direction direction = Direction::Right;
  std::vector<CellRect> trailCells;
  bool growthRequested = false;
};
