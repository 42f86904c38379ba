// The back buffer of the main window and the few drawing operations the game
// needs. Everything is drawn into the back buffer and reaches the window in
// one copy, so the window never shows a half-built frame.
#pragma once

#include "platform/winapi.h"

class Canvas {
public:
  Canvas() = default;
  ~Canvas() { release(); }
  // Owns device contexts and a bitmap: a copy would free them twice.
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  // Makes a back buffer the size of the window's client area, freeing what
  // an earlier attach made.
  void attach(HWND target);
  // Frees everything attach made; a second release frees nothing.
  void release();

  // Copies the whole back buffer to the client area.
  void present();
  // Fills the rectangle (right and bottom edges excluded) with a stock brush.
  void fill(int stockObject, RECT rectangle);
  // Copies the whole bitmap, opaque, with its top-left corner at (x, y).
  void drawSprite(HBITMAP bitmap, int x, int y);
  // Black text with a transparent background, in the DC's default font.
  void drawText(LPCWSTR text, const RECT *rectangle, UINT format);
#if ORVALIS_MENU_EDITION
  // Like drawSprite, but pixels of the key colour leave the back buffer as
  // it was. Defined beside the keyed blit, in colour_keyed_blit.cpp.
  void drawSpriteKeyed(HBITMAP bitmap, int x, int y, COLORREF key);
#endif

  // The client rectangle read at attach.
  const RECT &clientRect() const { return client; }
  // The memory DC holding the back buffer, for reading a frame back.
  HDC backBuffer() const { return backDC; }

private:
  HWND window = nullptr;
  RECT client = {0, 0, 0, 0};
  HBITMAP backBitmap = nullptr;
  HBITMAP displacedBitmap = nullptr;
  HDC screenDC = nullptr;
  HDC backDC = nullptr;
  HDC spriteDC = nullptr;
};

// Loads a bitmap resource of the module at its own size; null when it cannot
// be loaded. The caller owns the bitmap and deletes it with DeleteObject.
HBITMAP loadBitmap(HINSTANCE instance, UINT number);
