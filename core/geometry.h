// Sizes and small value types shared by the game's parts.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

// Edge in pixels of a snake cell, the head and a fruit.
constexpr int CELL_SIZE = 16;

// Rows the status band takes from the bottom of the client area, besides the
// rows that do not make a whole cell.
constexpr int STATUS_BAND_HEIGHT = 64;

// A cell of the snake in client pixels, laid out as the platform's RECT so it
// converts to one for drawing.
struct CellRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  // The cell whose top-left corner is (x, y).
  static constexpr CellRect at(LONG x, LONG y) {
    return CellRect{x, y, x + CELL_SIZE, y + CELL_SIZE};
  }
  constexpr RECT rect() const { return RECT{left, top, right, bottom}; }
  constexpr bool operator==(const CellRect &) const = default;
};

// Heading of the snake. Held as a plain signed value: the snake keeps moving
// only for these four, so any other value leaves the head where it is.
enum class Direction : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };
