#include "core/difficulty_menu.h"
#include "core/geometry.h"
#include "resources/resource.h"

namespace {

// Half the size of the panel picture: it is centred on the area.
constexpr int PANEL_HALF_WIDTH = 94;
constexpr int PANEL_HALF_HEIGHT = 47;
// The pointer ends where the item texts begin.
constexpr int POINTER_WIDTH = 64;
// Black is the pointer picture's background.
constexpr COLORREF POINTER_KEY = RGB(0, 0, 0);

} // namespace

DifficultyMenu::~DifficultyMenu() { freeImages(); }

void DifficultyMenu::freeImages() {
  if (panelImage) {
    DeleteObject(panelImage);
    panelImage = nullptr;
  }
  if (pointerImage) {
    DeleteObject(pointerImage);
    pointerImage = nullptr;
  }
}

void DifficultyMenu::reset(Canvas &, HINSTANCE instance) {
  selected = 0;
  items.clear();
  freeImages();
  panelImage = loadBitmap(instance, BMP_MENU_PANEL);
  pointerImage = loadBitmap(instance, BMP_MENU_POINTER);
  chosen = false;
}

void DifficultyMenu::addItem(LPCWSTR text) { items.push_back(text); }

void DifficultyMenu::handleKey(UINT key) {
  const int count = static_cast<int>(items.size());
  if (count == 0) {
    return;
  }
  switch (key) {
  case VK_RETURN:
    chosen = true;
    break;
  case VK_UP:
    selected = selected == 0 ? count - 1 : selected - 1;
    break;
  case VK_DOWN:
    selected = selected == count - 1 ? 0 : selected + 1;
    break;
  default:
    break;
  }
}

void DifficultyMenu::draw(const RECT &area, Canvas &canvas) const {
  if (items.empty()) {
    return;
  }
  // Everything is placed from the halves of the right and bottom edges, so
  // an odd size lays out as the even size below it.
  const LONG halfWidth = area.right / 2;
  const LONG halfHeight = area.bottom / 2;
  const LONG panelTop = halfHeight - PANEL_HALF_HEIGHT;

  canvas.fill(BLACK_BRUSH, area);
  canvas.drawSprite(panelImage, halfWidth - PANEL_HALF_WIDTH, panelTop);

  // Only the top moves from item to item; the bottom stays, so items below
  // it are cut away on a low area.
  RECT textArea = {halfWidth, panelTop, 2 * halfWidth, 2 * panelTop};
  for (LPCWSTR item : items) {
    canvas.drawText(item, &textArea, DT_LEFT | DT_TOP);
    textArea.top += CELL_SIZE;
  }

  canvas.drawSpriteKeyed(pointerImage, halfWidth - POINTER_WIDTH,
                         panelTop + CELL_SIZE * selected, POINTER_KEY);
}
