// A device context behind an HDC: the drawing state (selected objects,
// colours, background mode) and what the DC draws on. A memory DC draws on
// its selected bitmap; a window DC on the screen, at the window's client
// area, through its visible region, both looked up at each drawing call
// because windows move; the screen DC of GetDC(0) on the whole screen.
#pragma once

#include "platform/device/handle_table.h"
#include "platform/device/surface.h"
#include "platform/winapi.h"

#include <optional>

namespace device::gdi {

struct DC : Object {
  static constexpr Kind KIND = Kind::DC;
  enum class Type { Memory, Window, Screen };
  DC(Type t, HWND w);

  // Made in recycled memory (recycled.h): a keyed copy makes and frees two
  // DCs each time.
  static void *operator new(size_t size);
  static void operator delete(void *block, size_t size);

  // The selected objects; a brush, pen or font deleted while selected gives
  // way to the DC's default (white brush, black pen, system font).
  HBRUSH currentBrush() const;
  HPEN currentPen() const;
  HFONT currentFont() const;

  Type type;
  HWND window = nullptr;    // a window DC's window
  HBITMAP bitmap = nullptr; // a memory DC's bitmap
  HBRUSH brush;
  HPEN pen;
  HFONT font;
  Rgb textColour = 0;
  Rgb bkColour = 0xFFFFFF;
  int bkMode = OPAQUE;
  // Further clip in the DC's own coordinates (a paint's update rectangle).
  std::optional<RECT> clipRect;
};

// For the window manager: BeginPaint's DC is a window DC limited to the
// update rectangle (client coordinates; null removes the limit). False for
// a bad DC.
bool setDCClipRect(HDC dc, const RECT *rect);

} // namespace device::gdi
