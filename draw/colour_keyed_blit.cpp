#include "draw/colour_keyed_blit.h"
#include "draw/canvas.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bytes from one row of a 24-bit section to the next: rows are padded to a
// multiple of 4 bytes.
size_t rowStride(int width) {
  return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

} // namespace

void mergeUnkeyed(BYTE *patch, const BYTE *copy, int width, int height,
                  COLORREF key) {
  const BYTE keyBlue = GetBValue(key);
  const BYTE keyGreen = GetGValue(key);
  const BYTE keyRed = GetRValue(key);
  const size_t stride = rowStride(width);
  for (int row = 0; row < height; ++row) {
    const size_t rowStart = static_cast<size_t>(row) * stride;
    for (int column = 0; column < width; ++column) {
      const size_t at = rowStart + static_cast<size_t>(column) * 3;
      if (copy[at] != keyBlue || copy[at + 1] != keyGreen ||
          copy[at + 2] != keyRed) {
        patch[at] = copy[at];
        patch[at + 1] = copy[at + 1];
        patch[at + 2] = copy[at + 2];
      }
    }
  }
}

void blitColourKeyed(HDC destination, int destX, int destY, int width,
                     int height, HDC source, int sourceX, int sourceY,
                     COLORREF key) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height; // positive: rows stored bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;

  // Both sections are made against the destination, so they share one
  // layout and a pixel lies at the same offset in both.
  void *patchBits = nullptr;
  void *copyBits = nullptr;
  HBITMAP patchBitmap = CreateDIBSection(destination, &info, DIB_RGB_COLORS,
                                         &patchBits, nullptr, 0);
  HBITMAP copyBitmap = CreateDIBSection(destination, &info, DIB_RGB_COLORS,
                                        &copyBits, nullptr, 0);
  HDC patchDC = CreateCompatibleDC(destination);
  HGDIOBJ oldPatch = SelectObject(patchDC, patchBitmap);
  HDC copyDC = CreateCompatibleDC(source);
  HGDIOBJ oldCopy = SelectObject(copyDC, copyBitmap);

  const BOOL patchTaken =
      BitBlt(patchDC, 0, 0, width, height, destination, destX, destY, SRCCOPY);
  const BOOL copyTaken =
      BitBlt(copyDC, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);

  // Without both areas in their sections there is nothing to merge, and the
  // blank patch must not go back over the destination; nor may pixel memory
  // that was not given be touched.
  const bool ready =
      patchBits && copyBits && oldPatch && oldCopy && patchTaken && copyTaken;
  if (ready && width > 0 && height > 0) {
    mergeUnkeyed(static_cast<BYTE *>(patchBits),
                 static_cast<const BYTE *>(copyBits), width, height, key);
  }
  if (ready) {
    BitBlt(destination, destX, destY, width, height, patchDC, 0, 0, SRCCOPY);
  }

  if (oldPatch) {
    SelectObject(patchDC, oldPatch);
  }
  if (oldCopy) {
    SelectObject(copyDC, oldCopy);
  }
  if (patchBitmap) {
    DeleteObject(patchBitmap);
  }
  if (copyBitmap) {
    DeleteObject(copyBitmap);
  }
  if (patchDC) {
    DeleteDC(patchDC);
  }
  if (copyDC) {
    DeleteDC(copyDC);
  }
}

void Canvas::drawSpriteKeyed(HBITMAP bitmap, int x, int y, COLORREF key) {
  HGDIOBJ previous = SelectObject(spriteDC, bitmap);
  if (!previous) {
    return;
  }
  // The area is the bitmap's own, never more than the client area. A wider
  // area would leave the copy black beyond the bitmap's edge, and black
  // would be drawn there under any key but black.
  BITMAP size = {};
  GetObjectW(bitmap, sizeof size, &size);
  blitColourKeyed(backDC, x, y, std::min<int>(size.bmWidth, client.right),
                  std::min<int>(size.bmHeight, client.bottom), spriteDC, 0, 0,
                  key);
  SelectObject(spriteDC, previous);
}
