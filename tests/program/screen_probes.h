// Where things are on the 240 x 320 screen and what their colours look
// like, for pixel probes of screenshots.
#pragma once

#include "tests/support/picture.h"

#include <cstdint>

namespace progtest {

using testsupport::equalOutside;
using testsupport::Picture;
using testsupport::readPng;

constexpr int SCREEN_WIDTH = 240;
constexpr int SCREEN_HEIGHT = 320;
constexpr int TASKBAR_HEIGHT = 26; // the top bar with the title
constexpr int MENU_BAR_TOP = 294;  // the soft-key bar along the bottom
// The main window's client area starts under the taskbar.
constexpr int CLIENT_TOP = TASKBAR_HEIGHT;

// The difficulty menu: the panel's top-left corner and the pointer's, in
// client pixels; the pointer moves down a row of 16 per selection.
constexpr int MENU_PANEL_X = 26;
constexpr int MENU_PANEL_Y = 87;
constexpr int MENU_POINTER_X = 56;
constexpr int MENU_POINTER_Y = 87;
// A pixel inside the pointer snake's body, from its top-left corner.
constexpr int POINTER_BODY_DX = 40;
constexpr int POINTER_BODY_DY = 7;

inline int red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// The snake's cells and the menu pointer: a strong green.
inline bool isGreen(uint32_t c) {
  return green(c) >= 0x90 && green(c) > red(c) + 0x50 &&
         green(c) > blue(c) + 0x50;
}
// The parchment of the menu panel.
inline bool isBeige(uint32_t c) {
  return red(c) >= 0xC0 && green(c) >= 0xA0 && blue(c) >= 0x60 &&
         red(c) > green(c) && green(c) > blue(c) && red(c) - blue(c) >= 0x30;
}
// The blue of a title bar in the application-window icon.
inline bool isTitleBlue(uint32_t c) {
  return blue(c) >= 0x90 && red(c) < 0x40 && green(c) < 0x60;
}
// The turquoise of the snake icon.
inline bool isTurquoise(uint32_t c) {
  return green(c) >= 0xA0 && blue(c) >= 0xA0 && red(c) < 0x70;
}
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;

// Counts the pixels of a rectangle (right and bottom excluded) that satisfy
// the test.
template <class Test>
int countPixels(const Picture &picture, int left, int top, int right,
                int bottom, Test test) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      count += picture.contains(x, y) && test(picture.at(x, y)) ? 1 : 0;
    }
  }
  return count;
}

// The centre of a snake cell at client position (x, y), on the screen.
inline uint32_t cellCentre(const Picture &picture, int x, int y) {
  return picture.at(x + 8, CLIENT_TOP + y + 8);
}

} // namespace progtest

#include <optional>

namespace progtest {

// The highlight of a selected item and the title of a message box.
inline bool isSelectionBlue(uint32_t c) {
  return blue(c) >= 0x70 && blue(c) > red(c) + 0x40 &&
         blue(c) > green(c) + 0x20;
}
// The one-pixel frame of a message box or pop-up: a dark neutral grey.
inline bool isFrameGrey(uint32_t c) {
  return red(c) == green(c) && green(c) == blue(c) && red(c) >= 0x20 &&
         red(c) <= 0x70;
}

struct Box {
  int left, top, right, bottom; // right and bottom excluded
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// A box with a closed frame of the frame grey that the screen's middle
// column crosses below the taskbar, if there is one.
std::optional<Box> findFramedBox(const Picture &picture);

// White pixels in the right end of the taskbar: the "ok" of a dialog.
int taskbarOkPixels(const Picture &picture);

} // namespace progtest
