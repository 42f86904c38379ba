// The band of wall and sand tiles under the playfield, with the score; it
// also decides where the playfield ends.
#pragma once

#include "draw/canvas.h"
#include "platform/winapi.h"

class StatusBand {
public:
  StatusBand() = default;
  ~StatusBand();
  // Owns its two tiles: a copy would delete them twice.
  StatusBand(const StatusBand &) = delete;
  StatusBand &operator=(const StatusBand &) = delete;

  // Loads the tiles afresh (freeing those of an earlier load) and sets the
  // score to 0.
  void load(Canvas &canvas, HINSTANCE instance);
  // Draws the band and the score into the back buffer; presents nothing.
  void draw(Canvas &canvas, const RECT *client) const;

  int score() const { return points; }
  void setScore(int newPoints) { points = newPoints; }

  // Fills rectangle with the window's client area above the band: full
  // width, and a height that is a whole number of cells. Returns rectangle.
  static RECT *playfield(RECT *rectangle, HWND window);

private:
  HBITMAP wallTile = nullptr;
  HBITMAP sandTile = nullptr;
  int points = 0;
};
