/*
 * Finds a framed box in a screenshot and counts the white pixels at the taskbar's right end,
 * working from pixel colours alone.
 */
#include "tests/program/screen_probes.h"

namespace progtest {

std::optional<Box> findFramedBox(const Picture &picture) {
  const int x = picture.width / 2;
  int top = -1;
  int bottom = -1;
  for (int y = TASKBAR_HEIGHT; y < MENU_BAR_TOP && bottom < 0; ++y) {
    if (!isFrameGrey(picture.at(x, y))) {
      continue;
    }
    if (top < 0) {
      top = y;
    } else if (y > top + 1) {
      // Grey directly under the top edge is not taken for the bottom one; with grey at rows 100
      // and 150, bottom becomes 151, as it is excluded.
      bottom = y + 1;
    }
  }
  if (top < 0 || bottom <= top + 2) {
    return std::nullopt;
  }
  // The width comes from the top row alone, so the loops below must still prove the other sides.
  int left = x;
  while (left > 0 && isFrameGrey(picture.at(left - 1, top))) {
    --left;
  }
  int right = x + 1;
  while (right < picture.width && isFrameGrey(picture.at(right, top))) {
    ++right;
  }
  // The frame must close on all four sides.
  for (int i = left; i < right; ++i) {
    if (!isFrameGrey(picture.at(i, top)) ||
        !isFrameGrey(picture.at(i, bottom - 1))) {
      return std::nullopt;
    }
  }
  for (int j = top; j < bottom; ++j) {
    if (!isFrameGrey(picture.at(left, j)) ||
        !isFrameGrey(picture.at(right - 1, j))) {
      return std::nullopt;
    }
  }
  return Box{left, top, right, bottom};
}

int taskbarOkPixels(const Picture &picture) {
  // Covers columns 200 to 239; a blended, not quite white pixel does not count.
  return countPixels(picture, SCREEN_WIDTH - 40, 0, SCREEN_WIDTH,
                     TASKBAR_HEIGHT, [](uint32_t c) { return c == WHITE; });
}

} // namespace progtest
