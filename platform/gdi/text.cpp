// DrawTextW and GetTextExtentPoint32W: lines laid out by text_layout.cpp,
// glyphs from the DC's font face in the DC's text colour.
#include "platform/device/device.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_target.h"
#include "platform/gdi/font.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace device::gdi {

namespace {

FontFace &faceOf(const DC &dc) {
  if (Font *f = Device::get().handles().get<Font>(dc.currentFont()))
    return f->face();
  return Device::get().gdi().systemFont();
}

// A glyph's runs of ink at surface position (left, top).
void drawGlyph(Surface &surface, const Region &clip, const FontFace::Glyph &g,
               int left, int top, Rgb colour) {
  if (g.runs.empty())
    return;
  RECT box{left, top, left + g.width, top + g.rows};
  // Most glyphs lie wholly inside a 32-bit surface's clip: their runs are
  // filled as they are.
  if (surface.format() == PixelFormat::Xrgb32 && clip.rects.size() == 1) {
    const RECT &c = clip.rects.front();
    if (box.left >= c.left && box.top >= c.top && box.right <= c.right &&
        box.bottom <= c.bottom) {
      uint32_t value = colour & 0xFFFFFF;
      for (const FontFace::Run &run : g.runs) {
        uint8_t *p = surface.row(top + run.y) + size_t(left + run.from) * 4;
        for (int x = run.from; x < run.to; ++x, p += 4)
          std::memcpy(p, &value, 4);
      }
      return;
    }
  }
  for (const RECT &c : clip.rects) {
    RECT r = intersect(box, c);
    if (isEmpty(r))
      continue;
    for (const FontFace::Run &run : g.runs) {
      int y = top + run.y;
      if (y < r.top || y >= r.bottom)
        continue;
      int from = std::max<int>(left + run.from, r.left);
      int to = std::min<int>(left + run.to, r.right);
      if (from >= to)
        continue;
      if (surface.format() != PixelFormat::Xrgb32) {
        surface.fillSpan(y, from, to, colour);
        continue;
      }
      // The back buffer's format, filled here without a call a run.
      uint32_t value = colour & 0xFFFFFF;
      uint8_t *p = surface.row(y) + size_t(from) * 4;
      for (int x = from; x < to; ++x, p += 4)
        std::memcpy(p, &value, 4);
    }
  }
}

void fillClipped(Surface &surface, const Region &clip, const RECT &box,
                 Rgb colour) {
  Region r = clip;
  r.intersectWith(box);
  fillRegion(surface, r, colour);
}

// One line with its left end at x and its top at y, in surface pixels.
void drawLine(const DC &dc, FontFace &face, const TextLine &line, int x, int y,
              UINT format, Surface &surface, const Region &clip) {
  if (dc.bkMode == OPAQUE)
    fillClipped(surface, clip,
                RECT{x, y, x + line.width, y + face.lineHeight()}, dc.bkColour);
  int baseline = y + face.ascent();
  int pen = 0;
  for (size_t i = 0; i < line.text.size(); ++i) {
    wchar_t c = line.text[i];
    int next = advanceAt(face, c, pen, format);
    if (c != L'\t') {
      const FontFace::Glyph &g = face.glyph(char32_t(c));
      drawGlyph(surface, clip, g, x + pen + g.left, baseline - g.top,
                dc.textColour);
    }
    if (line.underlined[i]) {
      int top = baseline + face.underlineOffset();
      fillClipped(surface, clip,
                  RECT{x + pen, top, x + next, top + face.underlineThickness()},
                  dc.textColour);
    }
    pen = next;
  }
}

// A position far off the surface stays far off, without overflowing what
// drawLine adds to it.
int onSurface(int64_t v) {
  return int(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29));
}

// Where the first line's top goes in a rectangle from top to bottom. A
// centred line goes down by half the spare height, the half cut towards
// zero, as Wine places it (the documentation is silent): halving the
// rectangle and the line each would put it a pixel lower when their
// heights differ in parity.
int64_t firstLineTop(UINT format, int64_t top, int64_t bottom, int lineHeight) {
  if (!(format & DT_SINGLELINE))
    return top;
  if (format & DT_VCENTER)
    return top + (bottom - top - lineHeight) / 2;
  if (format & DT_BOTTOM)
    return bottom - lineHeight;
  return top;
}

int drawText(HDC dcHandle, LPCWSTR text, int length, RECT *rect, UINT format) {
  DC *dc = Device::get().handles().get<DC>(dcHandle);
  if (!dc || !rect || length < -1 || (!text && length != 0))
    return 0;
  size_t n = length < 0 ? std::wcslen(text) : size_t(length);
  FontFace &face = faceOf(*dc);
  int lineHeight = face.lineHeight();
  bool measureOnly = format & DT_CALCRECT;

  if (n == 0) {
    // Nothing to draw, so a height of 0 (given as 1); a single line still
    // measures one line high.
    int height = (format & DT_SINGLELINE) ? lineHeight : 0;
    if (!measureOnly)
      return 1;
    rect->right = rect->left;
    rect->bottom =
        LONG(std::min<int64_t>(int64_t(rect->top) + height, INT32_MAX));
    return std::max(1, height);
  }

  int maxWidth = int(std::clamp<int64_t>(int64_t(rect->right) - rect->left,
                                         INT32_MIN, INT32_MAX));
  TextLayout layout = layoutText(face, text, n, format, maxWidth);
  int64_t left = rect->left, top = rect->top, right = rect->right,
          bottom = rect->bottom;
  // DT_VCENTER and DT_BOTTOM act only with DT_SINGLELINE: other text
  // starts at the top however many lines it makes.
  int64_t y = firstLineTop(format, top, bottom, lineHeight);
  if (measureOnly) {
    // Measured as it would be placed: the bottom is that of the text.
    int64_t height = y - top + int64_t(layout.lines.size()) * lineHeight;
    rect->right =
        LONG(std::min<int64_t>(int64_t(rect->left) + layout.width, INT32_MAX));
    rect->bottom =
        LONG(std::clamp<int64_t>(top + height, INT32_MIN, INT32_MAX));
    return int(std::clamp<int64_t>(height, 1, INT32_MAX));
  }

  DrawTarget target;
  if (!drawTarget(*dc, target))
    return 0;

  Region clip = (format & DT_NOCLIP) ? target.clip : target.clipped(*rect);
  POINT o = target.origin;
  // The result: from the rectangle's top to the bottom of the lines drawn.
  int64_t drawn = y - top;
  for (const TextLine &line : layout.lines) {
    int64_t x = left;
    if (format & DT_CENTER)
      x = (left + right - line.width) / 2;
    else if (format & DT_RIGHT)
      x = right - line.width;
    if (!clip.empty())
      drawLine(*dc, face, line, onSurface(x + o.x), onSurface(y + o.y), format,
               *target.surface, clip);
    y += lineHeight;
    drawn += lineHeight;
    // The first line that runs past the bottom is the last one drawn.
    if (!(format & DT_NOCLIP) && y > bottom)
      break;
  }
  if (!clip.empty())
    target.changed(clip.bounds());
  return int(std::clamp<int64_t>(drawn, 1, INT32_MAX));
}

BOOL extent(HDC dcHandle, LPCWSTR text, int length, SIZE *size) {
  DC *dc = Device::get().handles().get<DC>(dcHandle);
  if (!dc || !size || length < 0 || (!text && length > 0))
    return FALSE;
  FontFace &face = faceOf(*dc);
  int width = 0;
  for (int i = 0; i < length; ++i)
    width += face.advance(char32_t(text[i]));
  // An empty text has no height either.
  size->cx = width;
  size->cy = length > 0 ? face.lineHeight() : 0;
  return TRUE;
}

} // namespace

} // namespace device::gdi

using device::Device;

int WINAPI DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect,
                     UINT format) {
  device::Trace::Scope scope;
  int result = device::gdi::drawText(dc, text, length, rect, format);
  return Device::get().trace().call(
      "DrawTextW", result, dc,
      device::TraceText{text, length < -1 ? 0 : length}, length,
      device::TraceOutRect{rect}, device::TraceHex{format});
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length,
                                  LPSIZE size) {
  device::Trace::Scope scope;
  BOOL result = device::gdi::extent(dc, text, length, size);
  int cx = result ? int(size->cx) : 0, cy = result ? int(size->cy) : 0;
  return Device::get().trace().call(
      "GetTextExtentPoint32W", result, dc,
      device::TraceText{text, std::max(0, length)}, length, cx, cy);
}
