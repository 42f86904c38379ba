/*
 * Fills rectangles through GDI, in one colour or as a gradient made of one-pixel rows.
 */
#include "platform/user/theme.h"

namespace device::user::theme {

void fill(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void fillGradient(HDC dc, const RECT &r, COLORREF top, COLORREF bottom) {
  int rows = r.bottom - r.top;
  for (int y = 0; y < rows; ++y) {
    // Runs from 0 on the first row to 255 on the last: of 5 rows, row 2 gets 2 * 255 / 4 = 127. A
    // single row would divide by zero, so it takes the top colour.
    int t = rows > 1 ? y * 255 / (rows - 1) : 0;
    auto mix = [t](int a, int b) { return a + (b - a) * t / 255; };
    COLORREF c = RGB(mix(GetRValue(top), GetRValue(bottom)),
                     mix(GetGValue(top), GetGValue(bottom)),
                     mix(GetBValue(top), GetBValue(bottom)));
    fill(dc, RECT{r.left, r.top + y, r.right, r.top + y + 1}, c);
  }
}

} // namespace device::user::theme
