#include "draw/status_band.h"
#include "core/geometry.h"
#include "resources/resource.h"

namespace {

// Tiles are laid at the step of their own width.
constexpr int TILE_STEP = 32;
// Room for "Score: " and the longest 32-bit number with its sign.
constexpr int SCORE_TEXT_SIZE = 20;

// The band's top in a client area of this height: the rows that do not
// make a whole cell go to the band as well.
LONG bandTop(LONG height) {
  return height - height % CELL_SIZE - STATUS_BAND_HEIGHT;
}

void freeTile(HBITMAP &tile) {
  if (tile) {
    DeleteObject(tile);
    tile = nullptr;
  }
}

} // namespace

StatusBand::~StatusBand() {
  freeTile(wallTile);
  freeTile(sandTile);
}

void StatusBand::load(Canvas &, HINSTANCE instance) {
  freeTile(wallTile);
  freeTile(sandTile);
  wallTile = loadBitmap(instance, BMP_WALL);
  sandTile = loadBitmap(instance, BMP_SAND);
  points = 0;
}

RECT *StatusBand::playfield(RECT *rectangle, HWND window) {
  // A window that is gone leaves an empty client area, not stale values.
  *rectangle = RECT{0, 0, 0, 0};
  GetClientRect(window, rectangle);
  rectangle->bottom = bandTop(rectangle->bottom);
  return rectangle;
}

void StatusBand::draw(Canvas &canvas, const RECT *client) const {
  const LONG width = client->right;
  const LONG height = client->bottom;
  const LONG remainder = height % CELL_SIZE;
  const LONG top = bandTop(height);
  const LONG lastTile = width / TILE_STEP;

  // One tile more than fits whole, so a width that is not a multiple of the
  // step is covered to its edge.
  for (LONG i = 0; i <= lastTile; ++i) {
    canvas.drawSprite(wallTile, TILE_STEP * i, top);
  }
  if (remainder > 0) {
    for (LONG i = 0; i <= lastTile; ++i) {
      canvas.drawSprite(sandTile, TILE_STEP * i, top + STATUS_BAND_HEIGHT);
    }
  }

  WCHAR text[SCORE_TEXT_SIZE] = {};
  wsprintfW(text, L"Score: %d", points);
  const RECT band = {0, top, width, top + remainder + STATUS_BAND_HEIGHT};
  // The score is one line: with DT_SINGLELINE it sits in the band's
  // vertical middle, where it can be read, rather than on the band's
  // nearly black top edge where DT_VCENTER alone would leave it.
  canvas.drawText(text, &band, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
