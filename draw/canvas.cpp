#include "draw/canvas.h"

void Canvas::attach(HWND target) {
  release();
  window = target;
  client = RECT{0, 0, 0, 0};
  GetClientRect(window, &client);
  screenDC = GetDC(window);
  backDC = CreateCompatibleDC(screenDC);
  spriteDC = CreateCompatibleDC(screenDC);
  // Compatible with the window's DC, not a memory DC, so the back buffer has
  // the screen's colour format rather than one bit per pixel.
  backBitmap = CreateCompatibleBitmap(screenDC, client.right, client.bottom);
  displacedBitmap = static_cast<HBITMAP>(SelectObject(backDC, backBitmap));
}

void Canvas::release() {
  if (backDC && displacedBitmap) {
    SelectObject(backDC, displacedBitmap);
  }
  if (backBitmap) {
    DeleteObject(backBitmap);
  }
  if (backDC) {
    DeleteDC(backDC);
  }
  if (spriteDC) {
    DeleteDC(spriteDC);
  }
  if (screenDC) {
    ReleaseDC(window, screenDC);
  }
  // The displaced bitmap is the DC's own default and is never deleted.
  backBitmap = nullptr;
  displacedBitmap = nullptr;
  backDC = nullptr;
  spriteDC = nullptr;
  screenDC = nullptr;
}

void Canvas::present() {
  BitBlt(screenDC, client.left, client.top, client.right, client.bottom, backDC,
         0, 0, SRCCOPY);
}

void Canvas::fill(int stockObject, RECT rectangle) {
  FillRect(backDC, &rectangle,
           static_cast<HBRUSH>(GetStockObject(stockObject)));
}

void Canvas::drawSprite(HBITMAP bitmap, int x, int y) {
  // The extent is the client area's; the copy stops at the bitmap's own edge.
  HGDIOBJ previous = SelectObject(spriteDC, bitmap);
  if (!previous) {
    // No picture was selected (null or stale handle): the DC's default
    // bitmap must not be drawn in its place.
    return;
  }
  BitBlt(backDC, x, y, client.right, client.bottom, spriteDC, 0, 0, SRCCOPY);
  SelectObject(spriteDC, previous);
}

void Canvas::drawText(LPCWSTR text, const RECT *rectangle, UINT format) {
  const int length = static_cast<int>(wcslen(text));
  SetTextColor(backDC, 0);
  SetBkMode(backDC, TRANSPARENT);
  // DrawTextW may write to its rectangle; the caller's stays as it was.
  RECT area = *rectangle;
  DrawTextW(backDC, text, length, &area, format);
}

HBITMAP loadBitmap(HINSTANCE instance, UINT number) {
  return static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCE(number),
                                         IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
