// The pictures that are texture rather than drawing, made procedurally so
// that their tiling rules hold by construction: the sand repeats every 32
// pixels across and 16 down, and the wall's lower rows are that same sand,
// so wall and sand tiles join in any arrangement the status band uses.
#pragma once

#include "tools/artwork/image.h"

namespace artwork {

constexpr int SAND_WIDTH = 32;
constexpr int SAND_HEIGHT = 16;
constexpr int WALL_WIDTH = 32;
constexpr int WALL_HEIGHT = 64;
constexpr int WALL_SAND_TOP = 33; // first wall row that is plain sand
constexpr int PANEL_WIDTH = 188;
constexpr int PANEL_HEIGHT = 94;

// One pixel of the endless sand surface (any x, y).
Rgba sandAt(int x, int y);

Image makeSand();
Image makeWall();
Image makePanel();

} // namespace artwork
