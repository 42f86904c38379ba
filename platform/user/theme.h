// The handset's look for the device's own windows: the bars, boxes, menus
// and controls share these colours and fills.
#pragma once

#include "platform/winapi.h"

namespace device::user::theme {

// The taskbar's and a box caption's blue, from top to bottom.
constexpr COLORREF TITLE_TOP = RGB(24, 64, 140);
constexpr COLORREF TITLE_BOTTOM = RGB(8, 30, 82);
// The soft-key bar's dark grey, from top to bottom.
constexpr COLORREF BAR_TOP = RGB(60, 60, 66);
constexpr COLORREF BAR_BOTTOM = RGB(20, 20, 24);
constexpr COLORREF BAR_DIVIDER = RGB(96, 96, 104);

constexpr COLORREF PAPER = RGB(255, 255, 255);  // box, dialog and menu ground
constexpr COLORREF INK = RGB(0, 0, 0);          // their text
constexpr COLORREF LABEL = RGB(255, 255, 255);  // text on the blue and the grey
constexpr COLORREF GRAYED = RGB(150, 150, 150); // a disabled item or button
constexpr COLORREF FRAME = RGB(64, 64, 64);     // around boxes and menus
constexpr COLORREF HIGHLIGHT = TITLE_TOP;       // the chosen menu item
constexpr COLORREF BUTTON_FACE = RGB(228, 228, 232);
constexpr COLORREF BUTTON_FRAME = RGB(96, 96, 104);

void fill(HDC dc, const RECT &r, COLORREF colour);
// A vertical gradient, one colour a row.
void fillGradient(HDC dc, const RECT &r, COLORREF top, COLORREF bottom);

} // namespace device::user::theme
